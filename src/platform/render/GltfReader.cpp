/*
 * Parses a glTF file with tinygltf and turns its node tree into a Model in the engine's axes.
 * GltfReader::Read loads the file and hands it to a Reader, whose Build picks the top nodes and
 * walks down from them through AddNode. Each node's mirrored matrix is multiplied onto its
 * parent's and split: position and rotation stay on the node, while MeshFor bakes the scale into
 * the vertices it reads through Floats, Indices and Locate. Materials and unscaled meshes are
 * shared through maps that live for one file. The first error ends the read, and its message gains
 * its place on the way up.
 */
#include "platform/render/GltfReader.h"

#include <cmath>
#include <cstring>
#include <map>

#include <tiny_gltf.h>

namespace tv {

namespace {

/// Mirrors between glTF's axes and ours (X flips; the same map both ways).
Matrix4 Mirror(const Matrix4& m) {
    // The mirror is its own inverse, so multiplying by it on both sides is a change of axes: a
    // move by (2, 0, 0) becomes (-2, 0, 0), and a turn about Y changes its sign. Two mirrors
    // between neighbouring matrices cancel, so mirroring each node and then multiplying gives the
    // same result as mirroring the product.
    const Matrix4 s = glm::scale(Matrix4(1.f), Vector3(-1.f, 1.f, 1.f));
    return s * m * s;
}

// The node's pose relative to its parent, still in glTF's axes. A full matrix wins over separate
// translation, rotation and scale.
Matrix4 LocalMatrix(const tinygltf::Node& n) {
    if (n.matrix.size() == 16) {
        Matrix4 m(1.f);
        // Both glTF and glm store columns first, so value 12 of the file lands in m[3][0], the X
        // of the translation.
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) m[c][r] = static_cast<float>(n.matrix[static_cast<std::size_t>(c * 4 + r)]);
        return m;
    }
    // Each step multiplies on the right, giving translation * rotation * scale: a point is scaled
    // first and moved last. A property the node lacks leaves its factor at identity.
    Matrix4 m(1.f);
    if (n.translation.size() == 3)
        m = glm::translate(m, Vector3(static_cast<float>(n.translation[0]), static_cast<float>(n.translation[1]),
                                      static_cast<float>(n.translation[2])));
    // glTF writes x, y, z, w, while the quaternion's constructor takes w first, hence element 3 in
    // front.
    if (n.rotation.size() == 4)
        // Written rotations are unit only to the file's precision.
        m *= glm::mat4_cast(glm::normalize(Quaternion(static_cast<float>(n.rotation[3]), static_cast<float>(n.rotation[0]),
                                                      static_cast<float>(n.rotation[1]), static_cast<float>(n.rotation[2]))));
    if (n.scale.size() == 3)
        m = glm::scale(m, Vector3(static_cast<float>(n.scale[0]), static_cast<float>(n.scale[1]),
                                  static_cast<float>(n.scale[2])));
    return m;
}

/// Splits a rigid-plus-scale matrix into position, rotation and per-axis scale.
void Decompose(const Matrix4& m, Vector3& position, Quaternion& rotation, Vector3& scale) {
    position = Vector3(m[3]);
    glm::mat3 r(m);
    scale = Vector3(glm::length(r[0]), glm::length(r[1]), glm::length(r[2]));
    // A mirrored matrix has a negative determinant, which no rotation can express, so the
    // mirroring is moved into the X scale. For diag(1, -2, 1) the lengths are (1, 2, 1) and the
    // scale becomes (-1, 2, 1); dividing the columns leaves diag(-1, -1, 1), a half turn about Z,
    // and the two multiply back to the original.
    if (glm::determinant(r) < 0.f) scale.x = -scale.x;
    // Columns of almost no length are left undivided, which avoids a division by zero.
    for (int i = 0; i < 3; ++i)
        if (std::fabs(scale[i]) > 1e-12f) r[i] /= scale[i];
    rotation = glm::normalize(glm::quat_cast(r));
}

// Converts one parsed file. It keeps a reference to the tinygltf model, which must outlive it; the
// Model it builds holds copies of the data and does not depend on either.
class Reader {
public:
    Reader(const tinygltf::Model& gltf, std::string file) : g_(gltf), file_(std::move(file)) {}

    std::optional<Model> Build(std::string& error) {
        Model model;
        model.source = file_;
        // Nodes in the default scene's order, parents before children.
        std::vector<int> top;
        if (!g_.scenes.empty()) {
            // A default scene that is unset or out of range falls back to the first scene.
            const int s = g_.defaultScene >= 0 && g_.defaultScene < static_cast<int>(g_.scenes.size()) ? g_.defaultScene : 0;
            top = g_.scenes[static_cast<std::size_t>(s)].nodes;
        } else {
            // Without scenes the top nodes are those no other node lists as a child, in file
            // order. Child indices out of range are passed over here; AddNode reports them when it
            // reaches them.
            std::vector<bool> isChild(g_.nodes.size(), false);
            for (const auto& n : g_.nodes)
                for (int c : n.children)
                    if (c >= 0 && c < static_cast<int>(g_.nodes.size())) isChild[static_cast<std::size_t>(c)] = true;
            for (std::size_t i = 0; i < g_.nodes.size(); ++i)
                if (!isChild[i]) top.push_back(static_cast<int>(i));
        }
        // The single top node stands for the object the model is drawn on: poses are taken
        // relative to its position and rotation (its scale still applies).
        Matrix4 rootFrame(1.f);
        if (top.size() == 1) {
            // Checked here as well as in AddNode because the node's matrix is read before the walk
            // begins.
            if (!ValidNode(top[0], error)) return std::nullopt;
            Vector3 p, s;
            Quaternion q;
            Decompose(Mirror(LocalMatrix(g_.nodes[static_cast<std::size_t>(top[0])])), p, q, s);
            // Scale is left out of the inverted frame, so the top node itself ends at the origin
            // without rotation and only its scale passes down. With a top node at (5, 0, 0) scaled
            // by 2, a child at (1, 0, 0) comes out at (2, 0, 0). With several top nodes the frame
            // stays identity and they keep their written poses.
            rootFrame = glm::inverse(glm::translate(Matrix4(1.f), p) * glm::mat4_cast(q));
        }
        // One list serves all top nodes, so a node reached from two of them is caught too.
        std::vector<bool> visited(g_.nodes.size(), false);
        for (int t : top)
            if (!AddNode(model, t, -1, rootFrame, visited, error)) return std::nullopt;
        return model;
    }

private:
    bool ValidNode(int index, std::string& error) const {
        if (index >= 0 && index < static_cast<int>(g_.nodes.size())) return true;
        error = file_ + ": node index " + std::to_string(index) + " does not exist (the file has " +
                std::to_string(g_.nodes.size()) + " nodes)";
        return false;
    }

    // An unnamed node is called by its index, such as "#3", both in messages and in the finished
    // model. The index must already be valid.
    std::string NodeName(int index) const {
        const auto& n = g_.nodes[static_cast<std::size_t>(index)];
        return n.name.empty() ? "#" + std::to_string(index) : n.name;
    }

    // Adds a node and then, recursively, its children. `parent` is an index into model.nodes, -1
    // for a top node, and `parentWorld` carries the scales of all ancestors. On failure the nodes
    // added so far stay in `model`, which Build then drops.
    bool AddNode(Model& model, int index, int parent, const Matrix4& parentWorld, std::vector<bool>& visited,
                 std::string& error) {
        if (!ValidNode(index, error)) return false;
        // Without this check a cycle in the children would recurse without end.
        if (visited[static_cast<std::size_t>(index)]) {
            error = file_ + ": node '" + NodeName(index) + "' is reached twice (the node tree has a cycle or a shared child)";
            return false;
        }
        visited[static_cast<std::size_t>(index)] = true;
        const tinygltf::Node& n = g_.nodes[static_cast<std::size_t>(index)];
        const Matrix4 world = parentWorld * Mirror(LocalMatrix(n));
        ModelNode out;
        out.name = NodeName(index);
        out.parent = parent;
        Vector3 scale;
        // Only position and rotation are stored on the node. The accumulated scale goes to MeshFor
        // instead, so a scaled parent still enlarges the meshes below it.
        Decompose(world, out.position, out.rotation, scale);
        // A negative index means the node has no mesh; it is kept for its pose and as a parent.
        if (n.mesh >= 0) {
            if (n.mesh >= static_cast<int>(g_.meshes.size())) {
                error = file_ + ": node '" + out.name + "': mesh " + std::to_string(n.mesh) + " does not exist";
                return false;
            }
            if (!MeshFor(n.mesh, scale, out, error)) {
                error = file_ + ": node '" + out.name + "': " + error;
                return false;
            }
        }
        // Pushed before the children are visited, so a parent's index is lower than its
        // children's. The children get the index, since growing the vector may move the nodes.
        model.nodes.push_back(std::move(out));
        const int self = static_cast<int>(model.nodes.size() - 1);
        for (int c : n.children)
            if (!AddNode(model, c, self, world, visited, error)) return false;
        return true;
    }

    /// Reads accessor `a` as `width` floats per element (normalised integers become 0..1).
    bool Floats(int a, int width, std::vector<float>& out, const std::string& what, std::string& error) const {
        if (a < 0 || a >= static_cast<int>(g_.accessors.size())) {
            error = what + " accessor " + std::to_string(a) + " does not exist";
            return false;
        }
        const tinygltf::Accessor& acc = g_.accessors[static_cast<std::size_t>(a)];
        const std::string where = what + " accessor " + std::to_string(a);
        // The width is checked first because the loop below reads `width` components from each
        // element.
        if (tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(acc.type)) != width) {
            error = where + " has " + std::to_string(tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(acc.type))) +
                    " components, expected " + std::to_string(width);
            return false;
        }
        const std::uint8_t* data = nullptr;
        std::size_t stride = 0;
        if (!Locate(acc, where, data, stride, error)) return false;
        out.resize(acc.count * static_cast<std::size_t>(width));
        for (std::size_t i = 0; i < acc.count; ++i)
            for (int k = 0; k < width; ++k) {
                const std::uint8_t* p = data + i * stride;
                float v = 0.f;
                switch (acc.componentType) {
                // Copied byte by byte because nothing here guarantees that the data is aligned for
                // a float.
                case TINYGLTF_COMPONENT_TYPE_FLOAT: std::memcpy(&v, p + 4 * k, 4); break;
                // Integers are divided by their largest value, so a byte of 51 becomes 0.2 and 255
                // becomes 1.
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: v = static_cast<float>(p[k]) / 255.f; break;
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                    std::uint16_t s = 0;
                    std::memcpy(&s, p + 2 * k, 2);
                    v = static_cast<float>(s) / 65535.f;
                    break;
                }
                default:
                    error = where + ": component type " + std::to_string(acc.componentType) + " is not read here";
                    return false;
                }
                // A NaN or infinity is refused here, before it can spread into positions and
                // normals.
                if (!std::isfinite(v)) {
                    error = where + ": element " + std::to_string(i) + " is not a finite number";
                    return false;
                }
                // The output is packed without gaps whatever the stride was: with width 3,
                // component 1 of element 2 goes to slot 7.
                out[i * static_cast<std::size_t>(width) + static_cast<std::size_t>(k)] = v;
            }
        return true;
    }

    // Reads an index accessor, widening each index to 32 bits. `a` must not be negative: MeshFor
    // calls this only for primitives that have indices. Whether the values fit the vertex count is
    // checked there too.
    bool Indices(int a, std::vector<std::uint32_t>& out, std::string& error) const {
        if (a >= static_cast<int>(g_.accessors.size())) {
            error = "index accessor " + std::to_string(a) + " does not exist";
            return false;
        }
        const tinygltf::Accessor& acc = g_.accessors[static_cast<std::size_t>(a)];
        const std::string where = "index accessor " + std::to_string(a);
        if (acc.type != TINYGLTF_TYPE_SCALAR) {
            error = where + " is not a list of scalars";
            return false;
        }
        const std::uint8_t* data = nullptr;
        std::size_t stride = 0;
        if (!Locate(acc, where, data, stride, error)) return false;
        out.resize(acc.count);
        for (std::size_t i = 0; i < acc.count; ++i) {
            const std::uint8_t* p = data + i * stride;
            switch (acc.componentType) {
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: out[i] = p[0]; break;
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                std::uint16_t s = 0;
                std::memcpy(&s, p, 2);
                out[i] = s;
                break;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: std::memcpy(&out[i], p, 4); break;
            default:
                error = where + ": component type " + std::to_string(acc.componentType) + " is not an index type";
                return false;
            }
        }
        return true;
    }

    /// The first byte and the stride of an accessor, checked against its buffer.
    bool Locate(const tinygltf::Accessor& acc, const std::string& where, const std::uint8_t*& data, std::size_t& stride,
                std::string& error) const {
        if (acc.sparse.isSparse) {
            error = where + " is sparse, which is not read here";
            return false;
        }
        if (acc.bufferView < 0 || acc.bufferView >= static_cast<int>(g_.bufferViews.size())) {
            error = where + ": buffer view " + std::to_string(acc.bufferView) + " does not exist";
            return false;
        }
        const tinygltf::BufferView& view = g_.bufferViews[static_cast<std::size_t>(acc.bufferView)];
        if (view.buffer < 0 || view.buffer >= static_cast<int>(g_.buffers.size())) {
            error = where + ": buffer " + std::to_string(view.buffer) + " does not exist";
            return false;
        }
        // The stride is the view's own when it gives one, otherwise the packed element size;
        // tinygltf answers -1 when it cannot work one out.
        const int s = acc.ByteStride(view);
        const int element = tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(acc.componentType)) *
                            tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(acc.type));
        if (s <= 0 || element <= 0) {
            error = where + " has no valid element size";
            return false;
        }
        stride = static_cast<std::size_t>(s);
        const std::vector<unsigned char>& bytes = g_.buffers[static_cast<std::size_t>(view.buffer)].data;
        const std::size_t start = view.byteOffset + acc.byteOffset;
        // The last element counts with its own size rather than a full stride, since interleaved
        // data may end right after it. Three elements of 12 bytes at a stride of 24 need 2 * 24 +
        // 12 = 60 bytes, not 72.
        const std::size_t end = acc.count == 0 ? start : start + (acc.count - 1) * stride + static_cast<std::size_t>(element);
        // The elements must fit in the view, and both they and the whole view must fit in the
        // loaded bytes.
        if (acc.byteOffset + (acc.count == 0 ? 0 : (acc.count - 1) * stride + static_cast<std::size_t>(element)) >
                view.byteLength ||
            end > bytes.size() || view.byteOffset + view.byteLength > bytes.size()) {
            error = where + " reaches past the end of its buffer";
            return false;
        }
        // Points into the parsed file's buffer, so it is valid only as long as that file is kept.
        data = bytes.data() + start;
        return true;
    }

    // Returns one Material per glTF index, so primitives and meshes that name the same one share
    // the object. An index that is missing or out of range gives an opaque grey default instead of
    // an error.
    std::shared_ptr<Material> MaterialFor(int index) {
        if (auto it = materials_.find(index); it != materials_.end()) return it->second;
        std::shared_ptr<Material> m;
        if (index < 0 || index >= static_cast<int>(g_.materials.size())) {
            m = std::make_shared<Material>("default", Color{0.8f, 0.8f, 0.8f, 1.f});
        } else {
            const tinygltf::Material& gm = g_.materials[static_cast<std::size_t>(index)];
            const auto& f = gm.pbrMetallicRoughness.baseColorFactor;
            Color c;
            if (f.size() == 4) c = Color{static_cast<float>(f[0]), static_cast<float>(f[1]), static_cast<float>(f[2]), static_cast<float>(f[3])};
            m = std::make_shared<Material>(gm.name.empty() ? "material " + std::to_string(index) : gm.name, c);
            if (gm.emissiveFactor.size() == 3)
                m->emission = Color{static_cast<float>(gm.emissiveFactor[0]), static_cast<float>(gm.emissiveFactor[1]),
                                    static_cast<float>(gm.emissiveFactor[2]), 1.f};
            // Of glTF's alpha modes only BLEND makes the material transparent; MASK is drawn as
            // opaque.
            m->transparent = gm.alphaMode == "BLEND";
            m->doubleSided = gm.doubleSided;
        }
        materials_[index] = m;
        return m;
    }

    // Builds the mesh of one node, with one sub-mesh and one material per primitive. `meshIndex`
    // must be valid, which AddNode checks. `out` is filled only on success.
    bool MeshFor(int meshIndex, const Vector3& scale, ModelNode& out, std::string& error) {
        // Scale is baked into the vertices, so only nodes with a scale of about 1 can share a
        // mesh; any other node gets its own copy. The tolerance absorbs rounding from multiplying
        // and splitting the matrices.
        const bool unitScale = glm::all(glm::epsilonEqual(scale, Vector3(1.f), 1e-4f));
        if (unitScale)
            if (auto it = meshes_.find(meshIndex); it != meshes_.end()) {
                out.mesh = it->second.mesh;
                out.materials = it->second.materials;
                return true;
            }
        const tinygltf::Mesh& gm = g_.meshes[static_cast<std::size_t>(meshIndex)];
        auto mesh = std::make_shared<Mesh>(gm.name.empty() ? "mesh " + std::to_string(meshIndex) : gm.name);
        std::vector<std::shared_ptr<Material>> materials;
        // Mirroring turns the triangles over; a negative scale turns them back.
        const bool flip = (scale.x * scale.y * scale.z) > 0.f;
        for (std::size_t p = 0; p < gm.primitives.size(); ++p) {
            const tinygltf::Primitive& prim = gm.primitives[p];
            const std::string where = "mesh '" + mesh->name + "' primitive " + std::to_string(p) + ": ";
            // An unset mode counts as triangles, glTF's default.
            if (prim.mode != -1 && prim.mode != TINYGLTF_MODE_TRIANGLES) {
                error = where + "mode " + std::to_string(prim.mode) + " is not a triangle list";
                return false;
            }
            auto attr = [&](const char* name) {
                auto it = prim.attributes.find(name);
                return it == prim.attributes.end() ? -1 : it->second;
            };
            const int pos = attr("POSITION");
            if (pos < 0) {
                error = where + "no POSITION attribute";
                return false;
            }
            std::vector<float> positions, normals, colors, uvs;
            std::string e;
            if (!Floats(pos, 3, positions, "POSITION", e)) {
                error = where + e;
                return false;
            }
            // The position count sets the number of vertices that every other attribute must
            // match.
            const std::size_t count = positions.size() / 3;
            // An absent attribute succeeds and leaves its array empty, which the vertex loop takes
            // as the sign to fill in a default.
            auto optional = [&](const char* name, int width, std::vector<float>& into) {
                const int a = attr(name);
                if (a < 0) return true;
                if (!Floats(a, width, into, name, e)) return false;
                if (into.size() / static_cast<std::size_t>(width) != count) {
                    e = std::string(name) + " has " + std::to_string(into.size() / static_cast<std::size_t>(width)) +
                        " elements for " + std::to_string(count) + " positions";
                    return false;
                }
                return true;
            };
            // COLOR_0 may hold RGB or RGBA, and Floats refuses a width that differs from the
            // accessor's, so the width is looked up first.
            int colorWidth = 4;
            if (const int ca = attr("COLOR_0"); ca >= 0 && ca < static_cast<int>(g_.accessors.size()) &&
                                                g_.accessors[static_cast<std::size_t>(ca)].type == TINYGLTF_TYPE_VEC3)
                colorWidth = 3;
            if (!optional("NORMAL", 3, normals) || !optional("COLOR_0", colorWidth, colors) ||
                !optional("TEXCOORD_0", 2, uvs)) {
                error = where + e;
                return false;
            }
            std::vector<std::uint32_t> indices;
            if (prim.indices >= 0) {
                if (!Indices(prim.indices, indices, e)) {
                    error = where + e;
                    return false;
                }
            } else {
                // Without indices the vertices are taken in order, each three forming a triangle.
                indices.resize(count);
                for (std::size_t i = 0; i < count; ++i) indices[i] = static_cast<std::uint32_t>(i);
            }
            if (indices.size() % 3 != 0) {
                error = where + std::to_string(indices.size()) + " indices is not a whole number of triangles";
                return false;
            }
            // Indices in the file count from the start of their own primitive, but all primitives
            // go into one vertex list. If the first has 24 vertices, index 0 of the second becomes
            // 24.
            const auto base = static_cast<std::uint32_t>(mesh->positions.size());
            for (std::size_t i = 0; i < count; ++i) {
                // X is mirrored before scaling because the scale was measured in the engine's
                // axes: (2, 1, 0) scaled by (3, 1, 1) gives (-6, 1, 0).
                mesh->positions.push_back(Vector3(-positions[i * 3], positions[i * 3 + 1], positions[i * 3 + 2]) * scale);
                // Normals are divided by the scale so that they stay perpendicular to a stretched
                // surface: stretching X by 2 turns the direction (1, 1, 0) into (0.5, 1, 0). The
                // length is restored below, and a normal of almost no length becomes straight up.
                Vector3 n = normals.empty() ? kVectorUp
                                            : Vector3(-normals[i * 3], normals[i * 3 + 1], normals[i * 3 + 2]) / scale;
                const float len = glm::length(n);
                mesh->normals.push_back(len > 1e-12f ? n / len : kVectorUp);
                // Each vertex adds an entry to all four arrays, with defaults where needed, so
                // they keep equal lengths and one index serves them all.
                if (colors.empty()) mesh->colors.push_back(Color{});
                else if (colorWidth == 3) mesh->colors.push_back(Color{colors[i * 3], colors[i * 3 + 1], colors[i * 3 + 2], 1.f});
                else mesh->colors.push_back(Color{colors[i * 4], colors[i * 4 + 1], colors[i * 4 + 2], colors[i * 4 + 3]});
                mesh->uvs.push_back(uvs.empty() ? Vector2(0.f) : Vector2(uvs[i * 2], uvs[i * 2 + 1]));
            }
            SubMesh sub;
            // Taken before the triangles are added, so the sub-mesh starts where the previous
            // primitive's indices end.
            sub.firstIndex = static_cast<std::uint32_t>(mesh->indices.size());
            for (std::size_t i = 0; i < indices.size(); i += 3) {
                // Compared with this primitive's own count before the base is added; afterwards a
                // bad index could land on another primitive's vertex unnoticed.
                for (std::size_t k = 0; k < 3; ++k)
                    if (indices[i + k] >= count) {
                        error = where + "index " + std::to_string(i + k) + " is " + std::to_string(indices[i + k]) +
                                ", past the " + std::to_string(count) + " vertices";
                        return false;
                    }
                // For a scale of (1, 1, 1) the product is positive and triangle 0, 1, 2 is stored
                // as 0, 2, 1. For (-1, 2, 1) it is negative, the two mirrorings cancel and the
                // order stays.
                if (flip) mesh->AddTriangle(base + indices[i], base + indices[i + 2], base + indices[i + 1]);
                else mesh->AddTriangle(base + indices[i], base + indices[i + 1], base + indices[i + 2]);
            }
            sub.indexCount = static_cast<std::uint32_t>(indices.size());
            mesh->subMeshes.push_back(sub);
            // Added in step with the sub-meshes, so material i belongs to sub-mesh i.
            materials.push_back(MaterialFor(prim.material));
        }
        out.mesh = mesh;
        out.materials = materials;
        // Stored only once every primitive has been read, so later nodes never pick up a
        // half-built mesh.
        if (unitScale) meshes_[meshIndex] = {mesh, materials};
        return true;
    }

    // What nodes showing the same unscaled mesh have in common, kept by mesh index.
    struct SharedMesh {
        std::shared_ptr<Mesh> mesh;
        std::vector<std::shared_ptr<Material>> materials;
    };
    const tinygltf::Model& g_;
    std::string file_;
    std::map<int, std::shared_ptr<Material>> materials_;
    std::map<int, SharedMesh> meshes_;
};

/// The library decodes images through stb; the models here carry none, and a texture the
/// reader does not use must not fail the file.
bool IgnoreImage(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int, void*) {
    return true;
}

} // namespace

std::optional<Model> GltfReader::Read(const std::filesystem::path& file, std::string& error) {
    const std::string name = file.string();
    // With an error code the check does not throw on file system errors; such a path is reported
    // as missing.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        error = name + ": no such file";
        return std::nullopt;
    }
    tinygltf::TinyGLTF loader;
    // Has to be set before loading, since tinygltf calls it while it parses the file.
    loader.SetImageLoader(IgnoreImage, nullptr);
    tinygltf::Model gltf;
    std::string err, warn;
    const bool binary = file.extension() == ".glb";
    const bool ok = binary ? loader.LoadBinaryFromFile(&gltf, &err, &warn, name)
                           : loader.LoadASCIIFromFile(&gltf, &err, &warn, name);
    if (!ok) {
        while (!err.empty() && (err.back() == '\n' || err.back() == '\r')) err.pop_back();
        error = name + ": not a readable glTF 2.0 file" + (err.empty() ? "" : " (" + err + ")");
        return std::nullopt;
    }
    // Both the reader and the parsed file end with this call; the returned Model keeps its meshes
    // and materials alive through shared pointers.
    Reader reader(gltf, name);
    return reader.Build(error);
}

} // namespace tv
