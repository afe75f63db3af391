/*
 * Writes small glTF files into scratch folders and reads them back, checking node names, the
 * mirrored axes and the wording of errors. The same triangle model then goes into an engine's
 * ModelLibrary, where a GltfModel component must give its part either the named node's mesh or a
 * box. Library entries are added before the component that uses them, and no frame is run before
 * the result is checked. The last test loads a car model through the library instead, to check
 * that meshes are shared.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>


#include "platform/core/AssetLocator.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/render/GltfModel.h"
#include "platform/render/GltfReader.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ModelLibrary.h"
#include "support/ScratchFolder.h"

namespace tv {
namespace {

/// A one-triangle model: node "Car" with child "Body" (mesh), as glTF text. The triangle
/// lies in the XY plane at z = 1 and faces glTF's +Z.
std::string TriangleFile(const std::string& bodyName = "Body", int accessorCount = 3) {
    // Three float positions (36 bytes) then three uint16 indices (6 bytes), base64.
    return R"({"asset": {"version": "2.0"},
  "scene": 0, "scenes": [{"nodes": [0]}],
  "nodes": [{"name": "Car", "children": [1]},
            {"name": ")" + bodyName + R"(", "mesh": 0, "translation": [2, 0, 0]}],
  "meshes": [{"name": "tri", "primitives": [{"attributes": {"POSITION": 0}, "indices": 1, "material": 0}]}],
  "materials": [{"name": "red", "pbrMetallicRoughness": {"baseColorFactor": [1, 0, 0, 1]}}],
  "buffers": [{"byteLength": 44, "uri": "data:application/octet-stream;base64,AAAAAAAAAAAAAIA/AACAPwAAAAAAAIA/AAAAAAAAgD8AAIA/AAABAAIAAAA="}],
  "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 36}, {"buffer": 0, "byteOffset": 36, "byteLength": 6}],
  "accessors": [{"bufferView": 0, "componentType": 5126, "count": )" + std::to_string(accessorCount) +
           R"(, "type": "VEC3", "min": [0, 0, 1], "max": [1, 1, 1]},
                {"bufferView": 1, "componentType": 5123, "count": 3, "type": "SCALAR"}]})";
}

// The folder is declared before the path because members are initialised in declaration order, and
// the path is taken from the folder.
struct TempDir {
    tv::testing::ScratchFolder folder{"gltf"};
    std::filesystem::path path = folder.path();
    std::filesystem::path Write(const std::string& name, const std::string& text) const {
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before a reader gets the path.
        std::ofstream(path / name) << text;
        return path / name;
    }
};

TEST(GltfReader, ReadsNamedNodesInOurAxesWithTheirFrontFacesKept) {
    TempDir dir;
    std::string error;
    auto model = GltfReader::Read(dir.Write("tri.gltf", TriangleFile()), error);
    ASSERT_TRUE(model) << error;
    const ModelNode* body = model->Find("Body");
    ASSERT_TRUE(body);
    EXPECT_FALSE(model->Find("Car"));  // paths start below the single top node
    EXPECT_EQ(model->PathOf(1), "Body");
    // glTF's +X is the model's left: mirrored, the node sits at x = -2.
    EXPECT_FLOAT_EQ(body->position.x, -2.f);
    ASSERT_TRUE(body->mesh);
    ASSERT_EQ(body->mesh->triangleCount(), 1u);
    // Vertices are mirrored like the node: the accessor's x runs from 0 to 1 in the file, so an x
    // of 1 becomes -1.
    EXPECT_FLOAT_EQ(body->mesh->positions[1].x, -1.f);
    // The triangle faced +Z in the file and still does: our fronts are where cross(b-a, c-a) points.
    const auto& p = body->mesh->positions;
    const auto& i = body->mesh->indices;
    // Mirroring one axis reverses the winding of a triangle. Unless the reader also reverses the
    // corner order, this cross product points to -Z and the front face is lost.
    EXPECT_GT(glm::cross(p[i[1]] - p[i[0]], p[i[2]] - p[i[0]]).z, 0.f);
    ASSERT_EQ(body->materials.size(), 1u);
    EXPECT_EQ(body->materials[0]->name, "red");
    EXPECT_FLOAT_EQ(body->materials[0]->color.g, 0.f);
}

struct BadFile {
    const char* name;
    // Empty means that no file is written, so the reader is given a path where nothing exists.
    std::string text;
    // A fragment the error must contain; the file's path is checked separately.
    const char* says;
};

class GltfReaderErrors : public ::testing::TestWithParam<BadFile> {};

TEST_P(GltfReaderErrors, NameTheFileAndWhatIsWrong) {
    TempDir dir;
    const auto file = GetParam().text.empty() ? dir.path / GetParam().name : dir.Write(GetParam().name, GetParam().text);
    std::string error;
    EXPECT_FALSE(GltfReader::Read(file, error));
    EXPECT_NE(error.find(file.string() + ": "), std::string::npos) << error;
    EXPECT_NE(error.find(GetParam().says), std::string::npos) << error;
}

// The short case claims 9 positions of 12 bytes each, 108 bytes, from a buffer view of 36. Its
// message has to lead from the node through mesh and primitive to the accessor.
INSTANTIATE_TEST_SUITE_P(
    Cases, GltfReaderErrors,
    ::testing::Values(BadFile{"missing.gltf", "", "no such file"},
                      BadFile{"broken.gltf", "{\"asset\": {\"version\": \"2.0\"}, \"nodes\": [", "not a readable glTF 2.0 file"},
                      BadFile{"short.gltf", TriangleFile("Body", 9), "node 'Body': mesh 'tri' primitive 0: POSITION accessor 0 reaches past"},
                      BadFile{"text.gltf", "a car", "not a readable glTF 2.0 file"}),
    [](const ::testing::TestParamInfo<BadFile>& param) {
        // GoogleTest allows only letters, digits and underscores in these names, so the extension
        // goes: "missing.gltf" becomes "missing".
        std::string name = param.param.name;
        return name.substr(0, name.find('.'));
    });

TEST(GltfModel, DrawsTheNamedNodesAndABoxWhereANodeOrTheFileIsMissing) {
    TempDir dir;
    const auto file = dir.Write("tri.gltf", TriangleFile());
    LogCapture log;
    Engine engine;
    engine.types().Register<GltfModel>();
    std::string error;
    ModelLibrary::Of(engine).Add("test/tri.gltf", std::make_shared<const Model>(*GltfReader::Read(file, error)));
    // A null model with a reason stands for a file that could not be read; the reason must turn up
    // in the log below.
    ModelLibrary::Of(engine).Add("test/gone.gltf", nullptr, "test/gone.gltf: no such file");

    // Makes a car with one child part and returns the part. File and node are set inside the
    // AddComponent callback, and callers look at the mesh straight away, so it must be in place
    // once AddComponent returns.
    auto build = [&](const std::string& model, const std::string& node) -> GameObject& {
        GameObject& car = engine.CreateGameObject("Car");
        GameObject& part = engine.CreateGameObject("Part", &car.transform());
        car.AddComponent<GltfModel>([&](GltfModel& m) {
            m.file = model;
            ModelPart p;
            p.object = &part;
            p.node = node;
            p.fallbackSize = Vector3(2.f, 1.f, 4.f);
            m.parts.push_back(p);
        });
        return part;
    };
    GameObject& drawn = build("test/tri.gltf", "Body");
    EXPECT_EQ(drawn.GetComponent<MeshFilter>()->mesh->triangleCount(), 1u);
    EXPECT_FLOAT_EQ(drawn.transform().localPosition().x, -2.f);  // placed where the model puts it
    // The log is never cleared in this test, so this check has to come before the two cases that
    // log something.
    EXPECT_TRUE(log.lines().empty());

    GameObject& noNode = build("test/tri.gltf", "Body/Paint 0");
    // A box has 6 faces of 2 triangles, 12 in all, which tells it apart from the model's single
    // triangle.
    EXPECT_EQ(noNode.GetComponent<MeshFilter>()->mesh->triangleCount(), 12u);  // the box
    EXPECT_TRUE(log.contains("has no node 'Body/Paint 0' for 'Part'"));
    // The message gives the path the model was read from, not only the name it has in the library.
    EXPECT_TRUE(log.contains(file.string()));

    GameObject& noFile = build("test/gone.gltf", "Body");
    EXPECT_EQ(noFile.GetComponent<MeshFilter>()->mesh->triangleCount(), 12u);
    EXPECT_TRUE(log.contains("test/gone.gltf: no such file; its parts are drawn as boxes"));
}

TEST(ModelLibrary, ReadsAFileOncePerEngineAndSharesItsMeshes) {
    Engine engine;
    std::string error;
    auto a = ModelLibrary::Of(engine).Load("cars/models/Teshka.gltf", error);
    auto b = ModelLibrary::Of(engine).Load("cars/models/Teshka.gltf", error);
    ASSERT_TRUE(a) << error;
    // Addresses are compared, not contents: a second read giving an equal model would fail here.
    EXPECT_EQ(a.get(), b.get());
    // The four wheels share one tyre mesh.
    EXPECT_EQ(a->Find("Wheel FL/Rim/Tire")->mesh.get(), a->Find("Wheel RR/Rim/Tire")->mesh.get());
}

} // namespace
} // namespace tv
