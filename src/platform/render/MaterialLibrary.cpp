/*
 * Turns the material names used in data into Material objects, backed by a JSON file that is read
 * the first time a name is looked up. A field goes from the codec's Read to Of for the engine's
 * library, then to Make, which loads the file if that has not happened yet, finds the entry and
 * returns a copy. ReadFile passes the entries to ReadEntry and keeps those that read without an
 * error. The text of a file error is kept too, so a later failed lookup can say why the file gave
 * nothing.
 */
#include "platform/render/MaterialLibrary.h"

#include "platform/core/AssetLocator.h"
#include "platform/core/Engine.h"
#include "platform/core/JsonReader.h"
#include "platform/core/Log.h"
#include "platform/core/ReflectionBuilder.h"

namespace tv {

namespace {

constexpr const char* kFile = "materials.json";

// The codecs take a RefReader, but a material entry holds just colours, flags and numbers, so this
// one resolves nothing.
struct NoRefs final : RefReader {
    GameObject* FindObject(std::string_view) const override { return nullptr; }
    Object* External(std::size_t) const override { return nullptr; }
};

/// One entry of the "render" object; an empty string when it reads, else what is wrong
/// with it, after a JSON path below the entry.
std::string ReadEntry(const nlohmann::json& j, Material& m) {
    if (!j.is_object()) return ": expected an object";
    const NoRefs none;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        const nlohmann::json& v = it.value();
        std::string e;
        if (key == "color") {
            e = FieldCodec<Color>::Read(m.color, v, none);
        } else if (key == "emission") {
            e = FieldCodec<Color>::Read(m.emission, v, none);
        } else if (key == "lit" || key == "transparent" || key == "doubleSided") {
            bool& flag = key == "lit" ? m.lit : key == "transparent" ? m.transparent : m.doubleSided;
            e = FieldCodec<bool>::Read(flag, v, none);
        } else if (key == "floats") {
            if (!v.is_object()) {
                e = "expected an object of named numbers";
            } else {
                // Stops at the first bad number. Floats set before it stay in m, which does no
                // harm because ReadFile drops the whole entry.
                for (auto f = v.begin(); f != v.end() && e.empty(); ++f) {
                    float x = 0.f;
                    e = FieldCodec<float>::Read(x, f.value(), none);
                    if (e.empty()) m.SetFloat(f.key(), x);
                    else e = f.key() + ": " + e;
                }
            }
        } else {
            // A misspelt key fails the entry instead of being skipped.
            e = "unknown field";
        }
        if (!e.empty()) return "/" + key + ": " + e;
    }
    return {};
}

} // namespace

MaterialLibrary& MaterialLibrary::Of(Engine& engine) {
    return engine.ModuleOrAdd<MaterialLibrary>();
}

void MaterialLibrary::ReadFile(const std::filesystem::path& path) {
    // Set before the read, so a file that fails is not tried again on the next Make, and an
    // explicit call ahead of the first Make keeps the default file from being read.
    loaded_ = true;
    fileError_.clear();
    std::string error;
    const auto entries = JsonReader::ReadObjectMember(path, "render", {}, error);
    if (!entries) {
        fileError_ = error;
        Log::error("materials: " + error);
        return;
    }
    for (auto it = entries->begin(); it != entries->end(); ++it) {
        if (materials_.count(it.key())) continue;  // put in place before the file was read
        Material m(it.key());
        if (auto e = ReadEntry(it.value(), m); !e.empty()) {
            // A broken entry is left out; the fields that name it say so where they are read.
            Log::error("materials: " + path.string() + ": /render/" + it.key() + e);
            continue;
        }
        materials_.emplace(it.key(), std::move(m));
    }
}

std::shared_ptr<Material> MaterialLibrary::Make(std::string_view name, std::string& error) {
    if (!loaded_) ReadFile(AssetLocator::Find(kFile));
    const auto it = materials_.find(name);
    if (it != materials_.end()) return std::make_shared<Material>(it->second);
    error = "no material named '" + std::string(name) + "' in " + kFile +
            (fileError_.empty() ? std::string() : " (" + fileError_ + ")");
    return nullptr;
}

// Copies that Make gave out earlier keep their old values.
void MaterialLibrary::Add(const Material& material) { materials_.insert_or_assign(material.name, material); }

void FieldCodec<std::shared_ptr<Material>>::Write(const std::shared_ptr<Material>& material, nlohmann::json& j,
                                                 RefWriter&) {
    // Just the name is stored, so changes made to this copy's colours or flags are not written.
    j = material ? nlohmann::json(material->name) : nlohmann::json(nullptr);
}

std::string FieldCodec<std::shared_ptr<Material>>::Read(std::shared_ptr<Material>& material, const nlohmann::json& j,
                                                       const RefReader& refs) {
    if (j.is_null()) {
        material = nullptr;
        return {};
    }
    if (!j.is_string()) return detail::Expected("a material name or null", j);
    Engine* engine = refs.engine();
    if (!engine) return "material '" + j.get<std::string>() + "' named where no engine's materials are known";
    std::string error;
    auto made = MaterialLibrary::Of(*engine).Make(j.get<std::string>(), error);
    if (!made) return error;
    // Assigned only on success; after an error the field keeps the value it had.
    material = std::move(made);
    return {};
}

} // namespace tv
