/*
 * Finds reflected components by name and moves their field values to and from JSON. A lookup walks
 * from a type up through its bases and also reports the declaring type, because stored getters and
 * setters work on a pointer to that class. Read failures travel as text, with an empty string for
 * success; the detail helpers build that text and parse numbers and paths for the field codecs.
 */
#include "platform/core/ReflectionBuilder.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>

#include "platform/core/Assert.h"
#include "platform/core/JsonReader.h"

namespace tv {

std::string DemangledTypeName(const std::type_info& type) {
    int status = 0;
    char* raw = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string out = (status == 0 && raw) ? raw : type.name();
    std::free(raw);
    if (out.rfind("tv::", 0) == 0) out = out.substr(4);
    return out;
}

// Types are compared by address, so a copy of a TypeInfo does not count as the same type.
bool TypeInfo::IsA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->base_)
        if (t == &other) return true;
    return false;
}

std::unique_ptr<Component> TypeInfo::Create() const { return create_ ? create_() : nullptr; }

// The nearest declaration wins, so a derived field hides a base field of the same name. On a miss
// the result is null and owner keeps its old value.
template <class Item>
static const Item* FindIn(const TypeInfo* start, std::string_view name, const TypeInfo** owner,
                          std::vector<Item> TypeInfo::*list) {
    for (const TypeInfo* t = start; t; t = t->base()) {
        for (const Item& item : t->*list) {
            if (item.name == name) {
                if (owner) *owner = t;
                return &item;
            }
        }
    }
    return nullptr;
}

const FieldInfo* TypeInfo::FindField(std::string_view n, const TypeInfo** owner) const {
    return FindIn(this, n, owner, &TypeInfo::fields_);
}
const MethodInfo* TypeInfo::FindMethod(std::string_view n, const TypeInfo** owner) const {
    return FindIn(this, n, owner, &TypeInfo::methods_);
}
const SequenceInfo* TypeInfo::FindSequence(std::string_view n, const TypeInfo** owner) const {
    return FindIn(this, n, owner, &TypeInfo::sequences_);
}

std::string TypeInfo::SetField(Component& c, std::string_view field, const nlohmann::json& value,
                               const RefReader& refs) const {
    const TypeInfo* owner = nullptr;
    const FieldInfo* f = FindField(field, &owner);
    if (!f) return "unknown field '" + std::string(field) + "' of " + name_;
    // The setter casts its void pointer straight to the declaring class, so the pointer must come
    // from that class's Cast.
    return f->set(owner->Cast(c), value, refs);
}

void TypeInfo::GetFields(const Component& c, nlohmann::json& out, RefWriter& refs) const {
    // Bases go first, so a name declared in both ends up with the derived value, the same one
    // FindField picks.
    if (base_) base_->GetFields(c, out, refs);
    for (const FieldInfo& f : fields_) f.get(Cast(c), out[f.name], refs);
}

void TypeRegistry::Register(const TypeInfo& type) {
    TV_ASSERT(!Find(type.name()) || Find(type.name()) == &type, "one component type per name");
    if (std::find(types_.begin(), types_.end(), &type) == types_.end()) types_.push_back(&type);
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
    for (const TypeInfo* t : types_)
        if (t->name() == name) return t;
    return nullptr;
}

std::vector<std::string> TypeRegistry::names() const {
    std::vector<std::string> out;
    for (const TypeInfo* t : types_) out.push_back(t->name());
    return out;
}

namespace detail {

std::string JsonTypeName(const nlohmann::json& j) {
    if (j.is_null()) return "null";
    if (j.is_boolean()) return "a boolean";
    if (j.is_number_integer()) return "an integer";
    if (j.is_number()) return "a number";
    if (j.is_string()) return "a string";
    if (j.is_array()) return "an array of " + std::to_string(j.size());
    return "an object";
}

// Needs room for n floats at out. Elements ahead of a failing one are already stored when the
// error returns: [1, "a"] has set out[0] to 1.
std::string ReadFloats(const nlohmann::json& j, float* out, int n, const char* what) {
    if (!j.is_array() || j.size() != static_cast<std::size_t>(n)) return Expected(what, j);
    for (int i = 0; i < n; ++i) {
        const auto& e = j[static_cast<std::size_t>(i)];
        if (!e.is_number()) return Expected(what, j);
        const double d = e.get<double>();
        // A finite double too large for float, such as 1e39, would make the cast undefined.
        // Infinity and NaN skip this test and are stored.
        if (std::isfinite(d) && std::abs(d) > static_cast<double>(std::numeric_limits<float>::max()))
            return "/" + std::to_string(i) + ": " +
                   OutOfRange(e, std::numeric_limits<float>::lowest(), std::numeric_limits<float>::max());
        out[i] = static_cast<float>(d);
    }
    return {};
}

std::string OutOfRangeText(const nlohmann::json& j, const std::string& lo, const std::string& hi) {
    return JsonReader::Excerpt(j) + " is outside " + lo + ".." + hi;
}

// n counts from zero among the matching components; a negative n, or one past the last match,
// gives null.
Component* FindNthComponent(GameObject& go, int n, bool (*isT)(Component*)) {
    int seen = 0;
    for (const auto& c : go.components()) {
        if (!isT(c.get())) continue;
        if (seen++ == n) return c.get();
    }
    return nullptr;
}

// Splits at the last '#': "a/b#1" gives path "a/b" and index 1, "#2" gives the root path and index
// 2. Without a '#', or with nothing after it, the index is 0.
std::string RefPath(std::string_view text, int& index) {
    index = 0;
    std::size_t hash = text.rfind('#');
    if (hash == std::string_view::npos) return std::string(text);
    index = std::atoi(std::string(text.substr(hash + 1)).c_str());
    return std::string(text.substr(0, hash));
}

} // namespace detail
} // namespace tv
