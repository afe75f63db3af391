/*
 * Keeps an engine's named surface materials and hands out copies of them. The first lookup reads
 * the JSON file unless one was read before, and names already in the map win over the file's. A
 * file that cannot be read is logged once, and its error is added to the message of each later
 * failed lookup.
 */
#include "platform/physics/PhysicsMaterialLibrary.h"

#include "platform/core/AssetLocator.h"
#include "platform/core/Engine.h"
#include "platform/core/JsonReader.h"
#include "platform/core/Log.h"
#include "platform/core/ReflectionBuilder.h"

namespace tv {

namespace {

constexpr const char* kFile = "materials.json";

// Material fields are numbers and modes, so a reader that resolves no object is enough here.
struct NoRefs final : RefReader {
    GameObject* FindObject(std::string_view) const override { return nullptr; }
    Object* External(std::size_t) const override { return nullptr; }
};

} // namespace

PhysicsMaterialLibrary& PhysicsMaterialLibrary::Of(Engine& engine) {
    return engine.ModuleOrAdd<PhysicsMaterialLibrary>();
}

void PhysicsMaterialLibrary::ReadFile(const std::filesystem::path& path) {
    // Set before the read, so a failed file is not opened again at each lookup.
    loaded_ = true;
    fileError_.clear();
    std::string error;
    const auto entries = JsonReader::ReadObjectMember(path, "physics", {}, error);
    if (!entries) {
        fileError_ = error;
        Log::error("materials: " + error);
        return;
    }
    const NoRefs none;
    for (auto it = entries->begin(); it != entries->end(); ++it) {
        if (materials_.count(it.key())) continue;  // put in place before the file was read
        PhysicsMaterial m;
        if (auto e = FieldCodec<PhysicsMaterial>::ReadFields(m, it.value(), none); !e.empty()) {
            // A broken entry is left out; the fields that name it say so where they are read.
            Log::error("materials: " + path.string() + ": /physics/" + it.key() + e);
            continue;
        }
        materials_.emplace(it.key(), m);
    }
}

bool PhysicsMaterialLibrary::Find(std::string_view name, PhysicsMaterial& out, std::string& error) {
    if (!loaded_) ReadFile(AssetLocator::Find(kFile));
    // The map's transparent comparison finds a string_view without building a string.
    const auto it = materials_.find(name);
    if (it != materials_.end()) {
        out = it->second;
        return true;
    }
    error = "no physics material named '" + std::string(name) + "' in " + kFile +
            (fileError_.empty() ? std::string() : " (" + fileError_ + ")");
    return false;
}

void PhysicsMaterialLibrary::Add(std::string name, const PhysicsMaterial& material) {
    materials_.insert_or_assign(std::move(name), material);
}

} // namespace tv
