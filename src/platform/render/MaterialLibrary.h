#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/EngineModule.h"
#include "platform/render/Material.h"

namespace tv {

class Engine;
class RefReader;
class RefWriter;
template <class T> struct FieldCodec;

/// The named surfaces of `assets/materials.json` (its "render" object), per engine, so car
/// templates and scenes name a look ("Broken Glass") instead of spelling it out. An entry
/// holds `color` and `emission` ([r, g, b(, a)], linear), `lit`, `transparent`,
/// `doubleSided` and `floats` (named shader properties); the file is read on first use.
class MaterialLibrary : public EngineModule {
public:
    /// The engine's library, installed on first use.
    static MaterialLibrary& Of(Engine& engine);

    /// A copy of the material called `name` (each user may animate its own); null with
    /// `error` set when there is none, or when the file could not be read.
    std::shared_ptr<Material> Make(std::string_view name, std::string& error);
    /// Puts `material` under its name, in place of the file's entry (tools and tests).
    void Add(const Material& material);

    /// Reads the entries of a materials file in place of the shipped one (tools and tests);
    /// entries put in with Add stay. Errors go to the log, naming the file and the entry.
    void ReadFile(const std::filesystem::path& file);

private:
    bool loaded_ = false;
    std::string fileError_;
    std::map<std::string, Material, std::less<>> materials_;
};

/// A material field in data names an entry of the engine's MaterialLibrary; null leaves the
/// field empty. Written out, a material is its name.
template <> struct FieldCodec<std::shared_ptr<Material>> {
    static constexpr const char* name = "material name";
    static void Write(const std::shared_ptr<Material>& material, nlohmann::json& j, RefWriter& refs);
    static std::string Read(std::shared_ptr<Material>& material, const nlohmann::json& j, const RefReader& refs);
};

} // namespace tv
