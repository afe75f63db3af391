#pragma once

#include <string>
#include <type_traits>
#include <typeinfo>

#include "platform/core/MissingReference.h"
#include "platform/core/Object.h"

namespace tv {

std::string DemangledTypeName(const std::type_info& type);

/// Weak, generation-checked handle to an engine object. Reads as null once the target is
/// destroyed; dereferencing a null handle throws MissingReference.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) {  // NOLINT: implicit on purpose, like a pointer
        if (object) {
            ptr_ = object;
            if (const ObjectRegistry* r = static_cast<const Object*>(object)->registry()) table_ = r->table();
            id_ = static_cast<const Object*>(object)->objectId();
        }
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    /// The target, or nullptr if it is gone.
    T* get() const {
        if (!ptr_) return nullptr;
        if (table_ && !table_->IsAlive(id_)) return nullptr;
        return ptr_;
    }
    explicit operator bool() const { return get() != nullptr; }

    T& operator*() const { return *checked(); }
    T* operator->() const { return checked(); }

    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    bool operator==(const T* p) const { return get() == p; }

    void reset() { *this = Ref(); }

private:
    T* checked() const {
        T* p = get();
        if (!p) throw MissingReference("missing reference to a " + DemangledTypeName(typeid(T)));
        return p;
    }
    T* ptr_ = nullptr;
    /// Shared with the engine's registry and kept while this handle lives, so a handle kept
    /// past its engine reads as null instead of reading freed memory.
    ObjectRegistry::TableRef table_;
    ObjectRegistry::Id id_{};
};

/// Downcast a handle; null when the target is not a T.
template <class T, class U>
Ref<T> RefCast(const Ref<U>& r) {
    return Ref<T>(dynamic_cast<T*>(r.get()));
}

} // namespace tv
