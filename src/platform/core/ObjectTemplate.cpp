/*
 * Turns JSON object trees into live GameObjects, and live trees back into JSON. FromJson and Build
 * both drive TreeBuilder in two passes: Node creates objects and components depth first, then
 * SetFields fills the fields, so a reference may point to an object later in the tree. FromJson
 * does this in a throwaway engine just to collect errors, while Build logs errors, keeps what it
 * made and wakes the components. Capture goes the other way, writing the "$" paths and "$ext"
 * indices that TreeRefReader resolves on a later Build.
 */
#include "platform/core/ObjectTemplate.h"


#include "platform/core/Engine.h"
#include "platform/core/JsonReader.h"
#include "platform/core/Log.h"
#include "platform/core/ReflectionBuilder.h"

namespace tv {

namespace {
/// Data key of a component field that is itself called "type" (the key "type" names the
/// component's class).
constexpr const char* kTypeFieldKey = "@type";
} // namespace


namespace {

using json = nlohmann::json;

/// Resolves paths against the tree being built. "$" paths are child-index paths written
/// by Capture ("$" = root, "$0/2" = second child of the root's first child).
class TreeRefReader : public RefReader {
public:
    TreeRefReader(GameObject& root, const std::vector<Ref<Object>>& externals, std::vector<Curve>& curves)
        : root_(root), externals_(externals), curves_(curves) {}
    GameObject* FindObject(std::string_view path) const override {
        if (path.empty() || path == ".") return &root_;
        if (path[0] == '$') {
            // With "$0/2" the first round reads 0 and leaves "/2"; the next drops the slash and
            // reads 2. Capture writes "$/0/2", whose leading slash is dropped the same way. A bare
            // "$" skips the loop and gives the root.
            Transform* t = &root_.transform();
            std::string_view rest = path.substr(1);
            while (!rest.empty()) {
                if (rest[0] == '/') rest.remove_prefix(1);
                std::size_t slash = rest.find('/');
                int idx = std::atoi(std::string(rest.substr(0, slash)).c_str());
                t = t->GetChild(idx);
                if (!t) return nullptr;
                rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash);
            }
            return &t->gameObject();
        }
        Transform* t = root_.transform().Find(path);
        return t ? &t->gameObject() : nullptr;
    }
    // An index past the end gives null, as does an entry whose target has been destroyed since.
    // FromJson passes an empty list, so there an index always gives null.
    Object* External(std::size_t index) const override {
        return index < externals_.size() ? externals_[index].get() : nullptr;
    }
    Engine* engine() const override { return &root_.engine(); }
    // Looks for a stored curve with the same bits and assigns it to c, so that repeated copies
    // share one set of keys. A curve not met before is stored for later ones.
    void ShareKeys(Curve& c) const override {
        if (c.length() == 0) return;
        for (const Curve& seen : curves_)
            if (seen.SameBitsAs(c)) {
                c = seen;
                return;
            }
        curves_.push_back(c);
    }

private:
    GameObject& root_;
    const std::vector<Ref<Object>>& externals_;
    std::vector<Curve>& curves_;
};

class CaptureRefWriter : public RefWriter {
public:
    CaptureRefWriter(GameObject& root, std::vector<Ref<Object>>& externals) : root_(root), externals_(externals) {}
    // Targets inside the captured tree become paths, so that a copy refers to its own parts;
    // others are kept as handles in externals_ and written as an index. Null becomes JSON null.
    json Write(const Object* target) override {
        if (!target) return nullptr;
        const GameObject* go = dynamic_cast<const GameObject*>(target);
        const Component* comp = dynamic_cast<const Component*>(target);
        const GameObject* owner = go ? go : (comp ? &comp->gameObject() : nullptr);
        if (owner && owner->transform().IsChildOf(root_.transform())) {
            std::string path = "$";
            std::vector<int> idx;
            // Climbing from the target collects the indices bottom up, hence the reversed walk
            // below: child 2 of the root's child 0 gives {2, 0} and is written "$/0/2".
            for (const Transform* t = &owner->transform(); t != &root_.transform(); t = t->parent())
                idx.push_back(t->GetSiblingIndex());
            for (auto it = idx.rbegin(); it != idx.rend(); ++it) path += "/" + std::to_string(*it);
            // A component also needs its position in the owner's list, since one object can hold
            // several of the same type: the second entry appends "#@1".
            if (comp) {
                const auto& list = owner->components();
                for (std::size_t k = 0; k < list.size(); ++k)
                    if (list[k].get() == comp) path += "#@" + std::to_string(k);
            }
            return path;
        }
        // The index is that of the slot just added, so the first outside reference is {"$ext": 0}.
        // A target met twice takes two slots.
        externals_.push_back(Ref<Object>(const_cast<Object*>(target)));
        return json{{"$ext", externals_.size() - 1}};
    }

private:
    GameObject& root_;
    std::vector<Ref<Object>>& externals_;
};

std::string ReadVec3(const json& node, const char* key, Vector3& out) {
    // An absent key is no error: out keeps the caller's default. Reading three floats from &out.x
    // relies on x, y and z lying next to each other.
    if (!node.contains(key)) return {};
    return detail::ReadFloats(node[key], &out.x, 3, "an array of 3 numbers");
}

} // namespace

// State of one build. pending and pendingPaths run in step, one entry per component. pending
// points into the JSON given to Node, which must stay alive and unchanged until SetFields is done.
struct TreeBuilder {
    Engine& engine;
    const TypeRegistry& types;
    const std::string& source;
    std::vector<std::pair<Component*, const json*>> pending;  // component, its data
    std::vector<std::string> pendingPaths;
    std::vector<Component*> created;
    std::vector<std::string>* errors;

    // `what` may start with the place inside `where` it is about ("/1: ..."), as a field's
    // reader reports the entry of a list.
    void Fail(const std::string& where, const std::string& what) {
        errors->push_back(source + ": " + JsonReader::At(where, what));
    }

    // Creates one object, its components, then its children by recursion. A bad value is recorded
    // through Fail and the default stays, so one pass can report several mistakes. where is the
    // JSON path so far, "" for the root.
    GameObject& Node(const json& node, const std::string& where, Transform* parent, int level = 1) {
        std::string name = "GameObject";
        if (const auto it = node.find("name"); it != node.end()) {
            if (it->is_string()) name = it->get<std::string>();
            else Fail(where + "/name", "expected a string");
        }
        GameObject& go = engine.CreateGameObject(name, parent);
        static const char* known[] = {"name", "tag", "layer", "active", "position", "rotation", "scale",
                                      "components", "children"};
        for (auto it = node.begin(); it != node.end(); ++it) {
            bool ok = false;
            for (const char* k : known) ok |= it.key() == k;
            if (!ok) Fail(where + "/" + it.key(), "unknown key of an object");
        }
        if (node.contains("tag")) {
            if (node["tag"].is_string()) go.SetTag(node["tag"].get<std::string>());
            else Fail(where + "/tag", "expected a string");
        }
        if (node.contains("layer")) {
            const json& l = node["layer"];
            int layer = l.is_number_integer() ? l.get<int>() : (l.is_string() ? engine.layers().NameToLayer(l.get<std::string>()) : -1);
            if (layer < 0 || layer >= Layers::kCount) Fail(where + "/layer", "unknown layer " + l.dump());
            else go.SetLayer(layer);
        }
        if (node.contains("active")) {
            if (node["active"].is_boolean()) {
                go.activeSelf_ = node["active"].get<bool>();
                // Parents are built before their children, so the parent's flag is already set
                // here; an active child of an inactive parent is inactive in the hierarchy.
                go.activeInHierarchy_ = go.activeSelf_ && (!parent || parent->gameObject().activeInHierarchy());
            } else {
                Fail(where + "/active", "expected a boolean");
            }
        }
        Vector3 pos{0.f}, scale{1.f};
        // The constructor takes w first, so this is the identity, whereas the four-number JSON
        // form is x, y, z, w.
        Quaternion rot{1.f, 0.f, 0.f, 0.f};
        if (auto e = ReadVec3(node, "position", pos); !e.empty()) Fail(where + "/position", e);
        if (auto e = ReadVec3(node, "scale", scale); !e.empty()) Fail(where + "/scale", e);
        if (node.contains("rotation")) {
            struct NoRefs : RefReader {
                GameObject* FindObject(std::string_view) const override { return nullptr; }
                Object* External(std::size_t) const override { return nullptr; }
            } none;
            if (auto e = FieldCodec<Quaternion>::Read(rot, node["rotation"], none); !e.empty())
                Fail(where + "/rotation", e);
        }
        go.transform_.localPosition_ = pos;
        go.transform_.localRotation_ = rot;
        go.transform_.localScale_ = scale;
        go.transform_.WorldChanged();

        if (node.contains("components")) {
            const json& comps = node["components"];
            if (!comps.is_array()) {
                Fail(where + "/components", "expected an array");
            } else {
                for (std::size_t i = 0; i < comps.size(); ++i) {
                    std::string cw = where + "/components/" + std::to_string(i);
                    const json& c = comps[i];
                    if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
                        Fail(cw, "expected an object with a \"type\" string");
                        continue;
                    }
                    std::string typeName = c["type"].get<std::string>();
                    const TypeInfo* type = types.Find(typeName);
                    if (!type || !type->canCreate()) {
                        Fail(cw + "/type", "unknown component type '" + typeName + "'");
                        continue;
                    }
                    std::unique_ptr<Component> comp = type->Create();
                    Component& ref = *comp;
                    ref.gameObject_ = &go;
                    ref.RegisterIn(engine.registry_);
                    go.components_.push_back(std::move(comp));
                    engine.RegisterComponent(ref);
                    created.push_back(&ref);
                    pending.emplace_back(&ref, &c);
                    pendingPaths.push_back(cw);
                }
            }
        }
        if (node.contains("children")) {
            const json& kids = node["children"];
            if (!kids.is_array()) {
                // The root is level 1, so an object at level 64 may have an empty "children" array
                // but no entries in it. The check also bounds the depth of this recursion.
                Fail(where + "/children", "expected an array");
            } else if (level >= ObjectTemplate::kMaxLevels && !kids.empty()) {
                Fail(where + "/children", "the tree is deeper than " + std::to_string(ObjectTemplate::kMaxLevels) +
                                              " levels");
            } else {
                for (std::size_t i = 0; i < kids.size(); ++i) {
                    if (!kids[i].is_object()) {
                        Fail(where + "/children/" + std::to_string(i), "expected an object");
                        continue;
                    }
                    Node(kids[i], where + "/children/" + std::to_string(i), &go.transform(), level + 1);
                }
            }
        }
        return go;
    }

    void SetFields(GameObject& root, const std::vector<Ref<Object>>& externals, std::vector<Curve>& curves) {
        TreeRefReader refs(root, externals, curves);
        for (std::size_t i = 0; i < pending.size(); ++i) {
            Component& c = *pending[i].first;
            const json& data = *pending[i].second;
            // The keys of a JSON object iterate in sorted order, so fields are set in that order
            // and not as written in the file.
            for (auto it = data.begin(); it != data.end(); ++it) {
                if (it.key() == "type") continue;
                const std::string& field = it.key() == kTypeFieldKey ? std::string("type") : it.key();
                if (it.key() == "enabled") {
                    if (it.value().is_boolean()) {
                        c.enabled_ = it.value().get<bool>();
                        root.engine().NoteActivityChange();
                    }
                    else Fail(pendingPaths[i] + "/enabled", "expected a boolean");
                    continue;
                }
                std::string e = c.GetType().SetField(c, field, it.value(), refs);
                if (!e.empty()) Fail(pendingPaths[i] + "/" + JsonReader::PointerToken(it.key()), e);
            }
        }
    }
};


std::optional<ObjectTemplate> ObjectTemplate::FromJson(json data, std::string source, const TypeRegistry& types,
                                                       std::string& error) {
    if (!data.is_object()) {
        error = source + ": /: expected an object tree";
        return std::nullopt;
    }
    // Build it once in a scratch engine with no callbacks: that checks types, fields and
    // paths exactly as a real build would read them.
    std::vector<std::string> errors;
    {
        // The builder must be finished with data before the move below, because pending points
        // into it. No Awake runs here, since that step belongs to Build.
        Engine scratch;
        TreeBuilder b{scratch, types, source, {}, {}, {}, &errors};
        GameObject& root = b.Node(data, "", nullptr);
        std::vector<Curve> curves;
        b.SetFields(root, {}, curves);
    }
    if (!errors.empty()) {
        error = errors.front();
        for (std::size_t i = 1; i < errors.size() && i < 8; ++i) error += "\n" + errors[i];
        return std::nullopt;
    }
    ObjectTemplate t;
    t.data_ = std::move(data);
    t.source_ = std::move(source);
    // The copied types let Build create these components even in an engine whose registry lacks
    // their names.
    t.ownTypes_ = types;
    return t;
}

std::optional<ObjectTemplate> ObjectTemplate::LoadFile(const std::filesystem::path& file, const TypeRegistry& types,
                                                       std::string& error) {
    auto data = JsonReader::ReadFile(file, kFileLimits, error);
    if (!data) return std::nullopt;
    return FromJson(std::move(*data), file.string(), types, error);
}

namespace {
json CaptureNode(GameObject& go, CaptureRefWriter& refs, TypeRegistry& types) {
    json n;
    n["name"] = go.name;
    n["tag"] = go.tag();
    n["layer"] = go.layer();
    n["active"] = go.activeSelf();
    const Transform& t = go.transform();
    n["position"] = {t.localPosition().x, t.localPosition().y, t.localPosition().z};
    const Quaternion& q = t.localRotation();
    n["rotation"] = {q.x, q.y, q.z, q.w};
    n["scale"] = {t.localScale().x, t.localScale().y, t.localScale().z};
    // An explicit empty array matters for an object without components: left null, the value would
    // fail the is_array check in Node.
    n["components"] = json::array();
    for (const auto& c : go.components()) {
        json cj;
        c->GetType().GetFields(*c, cj, refs);
        // "type" names the component; a field of that name (Image, Light) travels as "@type".
        if (cj.contains("type")) {
            cj[kTypeFieldKey] = std::move(cj["type"]);
            cj.erase("type");
        }
        // Must come after the rename above, or it would overwrite the component's own "type"
        // field.
        cj["type"] = c->GetType().name();
        types.Register(c->GetType());
        cj["enabled"] = c->enabled();
        n["components"].push_back(std::move(cj));
    }
    n["children"] = json::array();
    for (Transform* child : t.children()) n["children"].push_back(CaptureNode(child->gameObject(), refs, types));
    return n;
}
} // namespace

// The writer fills t.externals_ during the walk, so the "$ext" indices in data_ are positions in
// that list and hold only while its order is kept.
ObjectTemplate ObjectTemplate::Capture(GameObject& root) {
    ObjectTemplate t;
    CaptureRefWriter refs(root, t.externals_);
    t.data_ = CaptureNode(root, refs, t.ownTypes_);
    t.source_ = "copy of '" + root.name + "'";
    return t;
}

GameObject& ObjectTemplate::Build(Engine& engine, const Vector3& position, const Quaternion& rotation,
                                  Transform* parent) const {
    std::vector<std::string> errors;
    // A default-constructed template has null data; with the empty object Build still returns one
    // object, named "GameObject". It is declared here because the builder needs the data until the
    // fields are set.
    json empty = json::object();
    const json& data = data_.is_object() ? data_ : empty;
    // Captured templates carry their own type objects; loaded ones are looked up by name
    // in the engine that builds them.
    TypeRegistry merged = engine.types();
    // On a name clash the engine's type wins; the template's own types just fill the gaps.
    for (const auto& n : ownTypes_.names())
        if (!merged.Find(n)) merged.Register(*ownTypes_.Find(n));
    TreeBuilder b{engine, merged, source_, {}, {}, {}, &errors};
    GameObject& root = b.Node(data, "", parent);
    // The requested pose is in world space and replaces the root's position and rotation from the
    // data; its scale stays. Under a parent it is converted: if the parent is turned 90 degrees
    // and the same 90 degrees are requested, the local rotation is the identity. Doing this before
    // SetFields and Awake lets both see the final pose.
    root.transform_.localPosition_ = parent ? parent->InverseTransformPoint(position) : position;
    root.transform_.localRotation_ = parent ? glm::inverse(parent->rotation()) * rotation : rotation;
    root.transform_.WorldChanged();
    b.SetFields(root, externals_, curves_);
    for (const auto& e : errors) Log::error(e);
    // Components wake in creation order, an object's own before its children's, once the fields of
    // the whole tree are set. An earlier Awake may have destroyed a component further down the
    // list, hence the check.
    for (Component* c : b.created) {
        if (c->destroyed_) continue;
        c->awoken_ = true;
        engine.Guard(c->GetType().name() + ".Awake", [&] { c->Awake(); });
        c->gameObject_->UpdateComponentEnableState(*c);
    }
    root.transform_.Changed();
    return root;
}

// Gives "" for an empty template or a root without a name string, where Build would use
// "GameObject".
std::string ObjectTemplate::name() const {
    if (!data_.is_object()) return {};
    const auto it = data_.find("name");
    return it != data_.end() && it->is_string() ? it->get<std::string>() : std::string();
}

} // namespace tv
