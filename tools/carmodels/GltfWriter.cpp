/*
 * Writes a `ModelScene` as glTF 2.0 text, mirrored along x on the way. Materials, meshes and nodes
 * are copied in their original order, so the scene's indices stay valid in the output. `Builder`
 * gathers vertex and index data in a single buffer and remembers which meshes it has written. The
 * mirroring is spread over several places that must agree: positions, normals and translations
 * negate x, triangles reverse their winding, and rotations negate y and z.
 */
#include "GltfWriter.h"

#include <cmath>
#include <cstring>
#include <map>
#include <sstream>

#include <tiny_gltf.h>

namespace tv::carmodels {

namespace {

// Keeps five decimals. Adding zero turns a negative zero into a plain one: -0.000001 rounds to -0
// and leaves as 0, so equal values also have equal bytes.
float Round(float v) { return std::round(v * 1e5f) / 1e5f + 0.f; }

class Builder {
public:
    // Creates buffer 0 at once, since `Add` appends to it without checking.
    explicit Builder(tinygltf::Model& m) : m_(m) { m_.buffers.emplace_back(); }

    // Appends one block of data, describes it with a view and an accessor, and returns the
    // accessor's index. `min` and `max` stay empty except for positions, where glTF requires them.
    int Add(const void* data, std::size_t bytes, int target, int componentType, int type, std::size_t count,
            std::vector<double> min = {}, std::vector<double> max = {}) {
        auto& buffer = m_.buffers[0].data;
        while (buffer.size() % 4 != 0) buffer.push_back(0);
        tinygltf::BufferView view;
        view.buffer = 0;
        // Taken after the padding and before the insert, so it is a multiple of four, as glTF asks
        // for float and 32-bit data. Three 16-bit indices fill 6 bytes, and the next block then
        // starts two bytes further on, at 8.
        view.byteOffset = buffer.size();
        view.byteLength = bytes;
        view.target = target;
        const auto* p = static_cast<const unsigned char*>(data);
        buffer.insert(buffer.end(), p, p + bytes);
        m_.bufferViews.push_back(view);
        tinygltf::Accessor a;
        a.bufferView = static_cast<int>(m_.bufferViews.size() - 1);
        a.componentType = componentType;
        a.type = type;
        a.count = count;
        a.minValues = std::move(min);
        a.maxValues = std::move(max);
        m_.accessors.push_back(a);
        return static_cast<int>(m_.accessors.size() - 1);
    }

    tinygltf::Primitive Primitive(const ScenePrimitive& sp) {
        tinygltf::Primitive prim;
        prim.mode = TINYGLTF_MODE_TRIANGLES;
        prim.material = sp.material;
        // A mesh seen before reuses its accessors but keeps the material of this primitive, which
        // is how three paints share one set of vertices. The address works as a key because the
        // scene keeps its meshes alive throughout the write.
        if (auto it = written_.find(sp.mesh.get()); it != written_.end()) {
            prim.attributes = it->second.attributes;
            prim.indices = it->second.indices;
            return prim;
        }
        const Mesh& mesh = *sp.mesh;
        std::vector<float> pos, nrm;
        std::vector<double> lo(3, 1e30), hi(3, -1e30);
        for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
            const Vector3 p(Round(-mesh.positions[i].x), Round(mesh.positions[i].y), Round(mesh.positions[i].z));
            // A vertex without a normal gets the up vector, so both attributes have the same
            // count, as one primitive requires.
            Vector3 n = i < mesh.normals.size() ? mesh.normals[i] : kVectorUp;
            n = Vector3(Round(-n.x), Round(n.y), Round(n.z));
            for (int k = 0; k < 3; ++k) {
                pos.push_back(p[k]);
                nrm.push_back(n[k]);
                // The bounds come from the rounded, mirrored position, so they match the stored
                // data exactly.
                lo[static_cast<std::size_t>(k)] = std::min(lo[static_cast<std::size_t>(k)], static_cast<double>(p[k]));
                hi[static_cast<std::size_t>(k)] = std::max(hi[static_cast<std::size_t>(k)], static_cast<double>(p[k]));
            }
        }
        const std::size_t count = mesh.positions.size();
        prim.attributes["POSITION"] = Add(pos.data(), pos.size() * 4, TINYGLTF_TARGET_ARRAY_BUFFER,
                                          TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, count, lo, hi);
        prim.attributes["NORMAL"] = Add(nrm.data(), nrm.size() * 4, TINYGLTF_TARGET_ARRAY_BUFFER,
                                        TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, count);
        // Mirrored triangles face the other way round; turn them to keep the front.
        std::vector<std::uint32_t> idx;
        // Swapping the last two corners turns 0, 1, 2 into 0, 2, 1. Leftover indices that don't
        // make a full triangle are dropped.
        for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
            idx.push_back(mesh.indices[i]);
            idx.push_back(mesh.indices[i + 2]);
            idx.push_back(mesh.indices[i + 1]);
        }
        // The limit is on vertices, not indices: with 65535 of them the highest index is 65534.
        // The value 65535 itself is reserved in 16-bit glTF indices.
        if (count <= 65535) {
            std::vector<std::uint16_t> small(idx.begin(), idx.end());
            prim.indices = Add(small.data(), small.size() * 2, TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER,
                               TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, TINYGLTF_TYPE_SCALAR, small.size());
        } else {
            prim.indices = Add(idx.data(), idx.size() * 4, TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER,
                               TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT, TINYGLTF_TYPE_SCALAR, idx.size());
        }
        written_[sp.mesh.get()] = prim;
        return prim;
    }

private:
    tinygltf::Model& m_;
    std::map<const Mesh*, tinygltf::Primitive> written_;
};

// Rounds before widening, because tinygltf stores these values as doubles.
std::vector<double> Doubles(std::initializer_list<float> values) {
    std::vector<double> out;
    for (float v : values) out.push_back(static_cast<double>(Round(v)));
    return out;
}

} // namespace

std::string GltfWriter::Write(const ModelScene& scene) {
    tinygltf::Model m;
    m.asset.version = "2.0";
    m.asset.generator = "torvane-carmodels";
    // Holds a reference to `m`, so both have to work on the same model until the last mesh is
    // written.
    Builder b(m);
    for (const SceneMaterial& sm : scene.materials) {
        tinygltf::Material mat;
        mat.name = sm.name;
        mat.pbrMetallicRoughness.baseColorFactor = Doubles({sm.color.r, sm.color.g, sm.color.b, sm.color.a});
        mat.pbrMetallicRoughness.metallicFactor = static_cast<double>(Round(sm.metallic));
        mat.pbrMetallicRoughness.roughnessFactor = static_cast<double>(Round(sm.roughness));
        mat.emissiveFactor = Doubles({sm.emission.r, sm.emission.g, sm.emission.b});
        mat.alphaMode = sm.blend ? "BLEND" : "OPAQUE";
        m.materials.push_back(mat);
    }
    for (const SceneMesh& sm : scene.meshes) {
        tinygltf::Mesh mesh;
        mesh.name = sm.name;
        for (const ScenePrimitive& p : sm.primitives) mesh.primitives.push_back(b.Primitive(p));
        m.meshes.push_back(mesh);
    }
    tinygltf::Scene s;
    for (std::size_t i = 0; i < scene.nodes.size(); ++i) {
        const SceneNode& sn = scene.nodes[i];
        tinygltf::Node node;
        node.name = sn.name;
        // A node without geometry carries -1, which tinygltf also takes as no mesh.
        node.mesh = sn.mesh;
        // Left out at the origin, which is what glTF assumes when no translation is given.
        if (sn.position != Vector3(0.f)) node.translation = Doubles({-sn.position.x, sn.position.y, sn.position.z});
        // Mirroring along x keeps x and w and flips y and z: a yaw of 90 degrees, with y of about
        // 0.707, is written as -90.
        const Quaternion& q = sn.rotation;
        // Rotations keep every bit: rounded, they would no longer be unit.
        if (q != kQuatIdentity)
            node.rotation = {static_cast<double>(q.x), static_cast<double>(-q.y), static_cast<double>(-q.z), static_cast<double>(q.w)};
        m.nodes.push_back(node);
        // A negative parent marks a root of the scene. Any other parent must come earlier in the
        // list, since its node is looked up here and has to exist already.
        if (sn.parent < 0) s.nodes.push_back(static_cast<int>(i));
        else m.nodes[static_cast<std::size_t>(sn.parent)].children.push_back(static_cast<int>(i));
    }
    m.scenes.push_back(s);
    m.defaultScene = 0;
    tinygltf::TinyGLTF writer;
    std::ostringstream out;
    // The flags ask for indented text rather than the binary form. Writing to a stream embeds the
    // buffer in that text, so the returned string is the complete model.
    writer.WriteGltfSceneToStream(&m, out, true, false);
    return out.str();
}

} // namespace tv::carmodels
