#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "platform/core/EngineModule.h"
#include "platform/physics/PhysicsMaterial.h"

namespace tv {

class Engine;

/// The named physics materials of `assets/materials.json` (its "physics" object), per
/// engine: the surfaces of loose parts, tyres and rims that car templates name. An entry
/// holds PhysicsMaterial's fields; the file is read on first use.
class PhysicsMaterialLibrary : public EngineModule {
public:
    /// The engine's library, installed on first use.
    static PhysicsMaterialLibrary& Of(Engine& engine);

    /// Copies the material called `name` into `out`; false with `error` set when there is
    /// none, or when the file could not be read (`out` is then left as it was).
    bool Find(std::string_view name, PhysicsMaterial& out, std::string& error);
    /// Puts a material under a name, in place of the file's entry (tools and tests).
    void Add(std::string name, const PhysicsMaterial& material);

    /// Reads the entries of a materials file in place of the shipped one (tools and tests);
    /// entries put in with Add stay. Errors go to the log, naming the file and the entry.
    void ReadFile(const std::filesystem::path& file);

private:
    bool loaded_ = false;
    std::string fileError_;
    std::map<std::string, PhysicsMaterial, std::less<>> materials_;
};

} // namespace tv
