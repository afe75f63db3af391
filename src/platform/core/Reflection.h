#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/MathTypes.h"

namespace tv {

class Component;
class Curve;
class Engine;
class GameObject;
class Object;
class Sequence;
template <class T> class TypeBuilder;

/// The argument of an operation called by name (UI bindings, action handlers, Invoke).
using MethodArg = std::variant<std::monostate, bool, int, float, std::string, Vector2>;

/// Resolves object references while fields are read from data. Paths are relative to the
/// root of the tree being loaded ("" is the root itself); external references come from a
/// side table kept by a captured template.
class RefReader {
public:
    virtual ~RefReader() = default;
    virtual GameObject* FindObject(std::string_view path) const = 0;
    virtual Object* External(std::size_t index) const = 0;
    /// The engine the tree is built in, for fields that name shared data (materials); null
    /// where there is none, and such fields then report that they cannot be resolved.
    virtual Engine* engine() const { return nullptr; }
    /// Lets a curve just read share the keys of an equal one read before, so the copies of
    /// a template read one set of keys. By default each curve keeps its own.
    virtual void ShareKeys(Curve&) const {}
};

/// Turns object references into data while fields are written out.
class RefWriter {
public:
    virtual ~RefWriter() = default;
    virtual nlohmann::json Write(const Object* target) = 0;
};

/// One public field of a reflected class. `self` points at the declaring class.
struct FieldInfo {
    std::string name;
    std::string typeName;
    std::function<void(const void* self, nlohmann::json& out, RefWriter& refs)> get;
    /// Returns an empty string on success, otherwise what was wrong with the value.
    std::function<std::string(void* self, const nlohmann::json& in, const RefReader& refs)> set;
};

/// One operation callable by name. `arg` conversions between bool, int and float are allowed.
struct MethodInfo {
    std::string name;
    int argIndex = 0;  // index into MethodArg of the expected argument (0 = none)
    std::function<void(void* self, const MethodArg& arg)> call;
};

struct SequenceInfo {
    std::string name;
    std::function<Sequence(void* self)> start;
};

/// Run-time description of a component class: name, base, factory, fields and operations.
class TypeInfo {
public:
    const std::string& name() const { return name_; }
    const TypeInfo* base() const { return base_; }
    bool IsA(const TypeInfo& other) const;
    bool canCreate() const { return static_cast<bool>(create_); }
    std::unique_ptr<Component> Create() const;
    unsigned callPoints() const { return callPoints_; }

    /// Looks the name up in this class and its bases. `owner` receives the declaring type.
    const FieldInfo* FindField(std::string_view name, const TypeInfo** owner = nullptr) const;
    const MethodInfo* FindMethod(std::string_view name, const TypeInfo** owner = nullptr) const;
    const SequenceInfo* FindSequence(std::string_view name, const TypeInfo** owner = nullptr) const;
    const std::vector<FieldInfo>& ownFields() const { return fields_; }

    /// Pointer to the part of `c` that this class's own members live in.
    void* Cast(Component& c) const { return cast_(&c); }
    const void* Cast(const Component& c) const { return cast_(const_cast<Component*>(&c)); }

    /// Sets one field (searching the bases); returns an error text or "".
    std::string SetField(Component& c, std::string_view field, const nlohmann::json& value,
                         const RefReader& refs) const;
    /// Writes every field of the class and its bases into `out` (an object).
    void GetFields(const Component& c, nlohmann::json& out, RefWriter& refs) const;

    template <class T, class Base>
    static TypeInfo Make(std::string name);

    // Filled by TypeBuilder.
    std::vector<FieldInfo> fields_;
    std::vector<MethodInfo> methods_;
    std::vector<SequenceInfo> sequences_;

private:
    std::string name_;
    const TypeInfo* base_ = nullptr;
    std::function<std::unique_ptr<Component>()> create_;
    void* (*cast_)(Component*) = nullptr;
    unsigned callPoints_ = 0;
};

/// Finds component types by name for loaders.
class TypeRegistry {
public:
    void Register(const TypeInfo& type);
    template <class T> void Register() { Register(T::StaticType()); }
    const TypeInfo* Find(std::string_view name) const;
    std::vector<std::string> names() const;

private:
    std::vector<const TypeInfo*> types_;
};

} // namespace tv
