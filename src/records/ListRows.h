#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"

#include <string>
#include <vector>

namespace tv {

class Engine;
class Transform;

/// The rows a list built from its template, kept so the next build replaces them.
class ListRows {
public:
    /// Destroys the rows of the last build.
    void Clear(Engine& engine);
    /// A new active copy of `item` under `spawn`, named "Row <index>", at `local` (its UI
    /// anchored position follows).
    GameObject& Add(Engine& engine, GameObject& item, Transform& spawn, int index, const Vector3& local);

    /// The rows' `D` components, in build order (rows destroyed since are left out).
    template <class D> std::vector<D*> Details() const {
        std::vector<D*> details;
        for (const Ref<GameObject>& row : rows_) {
            if (GameObject* go = row.get())
                if (D* d = go->GetComponent<D>().get()) details.push_back(d);
        }
        return details;
    }

private:
    std::vector<Ref<GameObject>> rows_;
};

} // namespace tv
