/*
 * Turns C++ members into named table entries that can be read from JSON, written to JSON or
 * called. TypeInfo::Make creates the table for a component class and hands a TypeBuilder to the
 * class's Reflect, which adds fields, methods and sequences. The builder wraps a member pointer in
 * functions taking a void pointer, and those pass the value to the FieldCodec chosen at compile
 * time from the member's type. Codecs nest, so a list or a plain struct reads its parts through
 * further codecs. An error comes back as text through the same calls, with an empty string meaning
 * success.
 */
#pragma once

// Full reflection machinery: field codecs and the builder used by `Reflect` functions.
// Include this only in source files (it pulls in the JSON library).

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Curve.h"
#include "platform/core/JsonReader.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/Rotation.h"

namespace tv {

// Left undefined here, so reflecting a member whose type has no specialization fails to compile. A
// codec supplies a type name, Write, and a Read that returns an error text or an empty string.
template <class T> struct FieldCodec;
template <class T> class TypeBuilder;

// A class that merely inherits a Reflect taking TypeBuilder<Base>& does not satisfy this, since
// TypeBuilder<T> is an unrelated type. Make then skips the call, and the base fields are still
// found through the base type.
template <class T> concept Reflectable = requires(TypeBuilder<T>& b) { T::Reflect(b); };

namespace detail {
std::string JsonTypeName(const nlohmann::json& j);
inline std::string Expected(const char* what, const nlohmann::json& j) {
    return std::string("expected ") + what + ", got " + JsonTypeName(j);
}
std::string ReadFloats(const nlohmann::json& j, float* out, int n, const char* what);
/// "<value> is outside <lo>..<hi>", the value quoted short.
std::string OutOfRangeText(const nlohmann::json& j, const std::string& lo, const std::string& hi);
// Floating limits go through the JSON writer because std::to_string uses fixed notation, which
// would spell out the largest float with 39 digits before the point.
template <class N> std::string OutOfRange(const nlohmann::json& j, N lo, N hi) {
    if constexpr (std::is_integral_v<N>) return OutOfRangeText(j, std::to_string(lo), std::to_string(hi));
    else return OutOfRangeText(j, nlohmann::json(lo).dump(), nlohmann::json(hi).dump());
}
template <class T> struct IsVector : std::false_type {};
template <class T, class A> struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T> struct IsRef : std::false_type {};
template <class T> struct IsRef<Ref<T>> : std::true_type {};
/// Finds the n-th component on `go` that is a T ("path#n" in data).
Component* FindNthComponent(GameObject& go, int n, bool (*isT)(Component*));
std::string RefPath(std::string_view text, int& index);
} // namespace detail

template <> struct FieldCodec<bool> {
    static constexpr const char* name = "bool";
    static void Write(const bool& v, nlohmann::json& j, RefWriter&) { j = v; }
    static std::string Read(bool& v, const nlohmann::json& j, const RefReader&) {
        // Strict on purpose of type: the numbers 0 and 1 are refused, not converted.
        if (!j.is_boolean()) return detail::Expected("a boolean", j);
        v = j.get<bool>();
        return {};
    }
};

template <class T>
    requires(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>)
struct FieldCodec<T> {
    static constexpr const char* name = std::is_integral_v<T> ? "integer" : "number";
    static void Write(const T& v, nlohmann::json& j, RefWriter&) { j = v; }
    // Integers are tried in the library's three number forms, unsigned, signed and floating, each
    // with its own range test. The target is assigned after its test has passed, so an error
    // leaves v as it was.
    static std::string Read(T& v, const nlohmann::json& j, const RefReader&) {
        if constexpr (std::is_integral_v<T>) {
            constexpr auto lo = std::numeric_limits<T>::min();
            constexpr auto hi = std::numeric_limits<T>::max();
            // Has to come before is_number_integer, which is true for unsigned values as well.
            // Read as int64, 18446744073709551615 would turn into -1 and pass the range test of a
            // signed type.
            if (j.is_number_unsigned()) {
                const auto u = j.get<std::uint64_t>();
                if (u > static_cast<std::uint64_t>(hi)) return detail::OutOfRange(j, lo, hi);
                v = static_cast<T>(u);
                return {};
            }
            if (j.is_number_integer()) {
                const auto s = j.get<std::int64_t>();
                bool inside = false;
                // For an unsigned target the sign is tested before the cast to uint64, where -1
                // would become the largest value and fit a 64-bit field.
                if constexpr (std::is_signed_v<T>)
                    inside = s >= static_cast<std::int64_t>(lo) && s <= static_cast<std::int64_t>(hi);
                else
                    inside = s >= 0 && static_cast<std::uint64_t>(s) <= static_cast<std::uint64_t>(hi);
                if (!inside) return detail::OutOfRange(j, lo, hi);
                v = static_cast<T>(s);
                return {};
            }
            if (j.is_number_float()) {
                // Whole numbers written with a fraction or exponent ("2.0", "1e3") count; the
                // range is checked in double before converting, which would be undefined outside it.
                const double d = j.get<double>();
                if (std::isfinite(d) && d == std::trunc(d)) {
                    // The upper bound is the power of two just above hi, compared with >=, because
                    // hi itself may not be exact in a double: the int64 maximum rounds up to 2^63.
                    // For a 32-bit int, digits is 31, so 2147483647.0 is accepted and 2147483648.0
                    // is refused.
                    if (d < static_cast<double>(lo) || d >= std::ldexp(1.0, std::numeric_limits<T>::digits))
                        return detail::OutOfRange(j, lo, hi);
                    v = static_cast<T>(d);
                    return {};
                }
            }
            return detail::Expected("an integer", j);
        } else {
            if (!j.is_number()) return detail::Expected("a number", j);
            // Files cannot hold infinities (the reader refuses them); a copy of a live object
            // can, for a limit that is meant to be none, and keeps it.
            const double d = j.get<double>();
            // Matters for float, where 1e39 would be out of range for the cast; a finite double
            // always fits a double field.
            if (std::isfinite(d) && std::abs(d) > static_cast<double>(std::numeric_limits<T>::max()))
                return detail::OutOfRange(j, std::numeric_limits<T>::lowest(), std::numeric_limits<T>::max());
            v = static_cast<T>(d);
            return {};
        }
    }
};

template <class T>
    requires std::is_enum_v<T>
struct FieldCodec<T> {
    static constexpr const char* name = "enum";
    static void Write(const T& v, nlohmann::json& j, RefWriter&) { j = static_cast<long long>(v); }
    // Stricter than the integer codec about form: 2 is accepted but 2.0 is not. The range tested
    // is that of the underlying type, so a number without a matching enumerator is still stored.
    static std::string Read(T& v, const nlohmann::json& j, const RefReader& refs) {
        if (!j.is_number_integer()) return detail::Expected("an integer (enum value)", j);
        std::underlying_type_t<T> raw{};
        if (auto e = FieldCodec<std::underlying_type_t<T>>::Read(raw, j, refs); !e.empty()) return e;
        v = static_cast<T>(raw);
        return {};
    }
};

template <> struct FieldCodec<std::string> {
    static constexpr const char* name = "string";
    static void Write(const std::string& v, nlohmann::json& j, RefWriter&) { j = v; }
    static std::string Read(std::string& v, const nlohmann::json& j, const RefReader&) {
        if (!j.is_string()) return detail::Expected("a string", j);
        v = j.get<std::string>();
        return {};
    }
};

// The three vector codecs pass the address of x and let ReadFloats fill the following components,
// so the vector types must keep their floats next to each other in this order. Values land
// directly in the field, with no temporary in between.
template <> struct FieldCodec<Vector2> {
    static constexpr const char* name = "vector2";
    static void Write(const Vector2& v, nlohmann::json& j, RefWriter&) { j = {v.x, v.y}; }
    static std::string Read(Vector2& v, const nlohmann::json& j, const RefReader&) {
        return detail::ReadFloats(j, &v.x, 2, "an array of 2 numbers");
    }
};
template <> struct FieldCodec<Vector3> {
    static constexpr const char* name = "vector3";
    static void Write(const Vector3& v, nlohmann::json& j, RefWriter&) { j = {v.x, v.y, v.z}; }
    static std::string Read(Vector3& v, const nlohmann::json& j, const RefReader&) {
        return detail::ReadFloats(j, &v.x, 3, "an array of 3 numbers");
    }
};
template <> struct FieldCodec<Vector4> {
    static constexpr const char* name = "vector4";
    static void Write(const Vector4& v, nlohmann::json& j, RefWriter&) { j = {v.x, v.y, v.z, v.w}; }
    static std::string Read(Vector4& v, const nlohmann::json& j, const RefReader&) {
        return detail::ReadFloats(j, &v.x, 4, "an array of 4 numbers");
    }
};
/// Rotations are written as Euler degrees [x, y, z]; [x, y, z, w] reads as a quaternion.
template <> struct FieldCodec<Quaternion> {
    static constexpr const char* name = "rotation";
    // Writes the four quaternion components with w last, which Read takes back through its
    // four-element branch without going through angles.
    static void Write(const Quaternion& q, nlohmann::json& j, RefWriter&) { j = {q.x, q.y, q.z, q.w}; }
    static std::string Read(Quaternion& q, const nlohmann::json& j, const RefReader&) {
        float f[4] = {0, 0, 0, 1};
        // The array length alone decides the meaning: three numbers are angles, four are a
        // quaternion. Any other input goes on to the four-element read, whose error text names
        // both forms.
        if (j.is_array() && j.size() == 3) {
            if (auto e = detail::ReadFloats(j, f, 3, "Euler degrees [x, y, z]"); !e.empty()) return e;
            q = math::Euler(Vector3(f[0], f[1], f[2]));
            return {};
        }
        if (auto e = detail::ReadFloats(j, f, 4, "Euler degrees [x, y, z] or a quaternion [x, y, z, w]");
            !e.empty())
            return e;
        // The constructor takes w first while the data holds it last, hence f[3] in front.
        // Normalizing makes up for components that were rounded or typed by hand.
        q = glm::normalize(Quaternion(f[3], f[0], f[1], f[2]));
        return {};
    }
};
template <> struct FieldCodec<Color> {
    static constexpr const char* name = "color";
    static void Write(const Color& c, nlohmann::json& j, RefWriter&) { j = {c.r, c.g, c.b, c.a}; }
    static std::string Read(Color& c, const nlohmann::json& j, const RefReader&) {
        // Alpha starts at 1 and keeps that value for a three-element array, so [0.2, 0.4, 0.6]
        // becomes opaque. Reading into f first means a failed read does not touch c.
        float f[4] = {1, 1, 1, 1};
        if (j.is_array() && j.size() == 3) {
            if (auto e = detail::ReadFloats(j, f, 3, "a colour [r, g, b(, a)]"); !e.empty()) return e;
        } else if (auto e = detail::ReadFloats(j, f, 4, "a colour [r, g, b(, a)]"); !e.empty()) {
            return e;
        }
        c = {f[0], f[1], f[2], f[3]};
        return {};
    }
};
/// Curves are arrays of keys [time, value, inTangent, outTangent] (tangents optional, 0).
template <> struct FieldCodec<Curve> {
    static constexpr const char* name = "curve";
    static void Write(const Curve& c, nlohmann::json& j, RefWriter&) {
        j = nlohmann::json::array();
        for (const Keyframe& k : c.keys()) j.push_back({k.time, k.value, k.inTangent, k.outTangent});
    }
    static std::string Read(Curve& c, const nlohmann::json& j, const RefReader& refs) {
        if (!j.is_array()) return detail::Expected("an array of keys [time, value, in, out]", j);
        // Keys are collected in a separate curve, so an error in a later key leaves the existing
        // curve whole.
        Curve out;
        for (std::size_t i = 0; i < j.size(); ++i) {
            const auto& k = j[i];
            // Tangents left out of the data stay 0: the key [0.5, 2] becomes time 0.5, value 2 and
            // two zero tangents.
            float f[4] = {0, 0, 0, 0};
            if (!k.is_array() || k.size() < 2 || k.size() > 4)
                return "/" + std::to_string(i) + ": expected a key [time, value, in, out]";
            // The key's own size is passed as the expected length, so what remains to fail here is
            // an element that is not a number or does not fit a float.
            if (auto e = detail::ReadFloats(k, f, static_cast<int>(k.size()), "numbers"); !e.empty())
                return JsonReader::At("/" + std::to_string(i), e);
            out.AddKey(Keyframe{f[0], f[1], f[2], f[3]});
        }
        // Done before the move, so that the curve stored in the field is the one that was offered
        // for sharing.
        refs.ShareKeys(out);
        c = std::move(out);
        return {};
    }
};

/// Weak handles: a path relative to the loaded tree's root ("" = root, "a/b#1" = the second
/// component of the handle's type on "a/b"), null, or {"$ext": n} for an outside object.
template <class T> struct FieldCodec<Ref<T>> {
    static constexpr const char* name = "reference";
    static void Write(const Ref<T>& r, nlohmann::json& j, RefWriter& refs) { j = refs.Write(r.get()); }
    // Tries null, then an external index, then a path. A path that leads nowhere is an error,
    // whereas an external object that is absent or of another type gives a null handle and counts
    // as success.
    static std::string Read(Ref<T>& r, const nlohmann::json& j, const RefReader& refs) {
        if (j.is_null()) {
            r = nullptr;
            return {};
        }
        // An object without an unsigned "$ext" drops through to the string test and is refused
        // there.
        if (j.is_object() && j.contains("$ext") && j["$ext"].is_number_unsigned()) {
            Object* o = refs.External(j["$ext"].get<std::size_t>());
            r = dynamic_cast<T*>(o);
            return {};
        }
        if (!j.is_string()) return detail::Expected("an object path or null", j);
        int index = 0;
        // For "a/b#1" the path is "a/b" and the index 1, which selects the second matching
        // component. A handle to a GameObject ignores the index.
        std::string path = detail::RefPath(j.get<std::string>(), index);
        GameObject* go = refs.FindObject(path);
        if (!go) return "dangling reference: no object at path '" + path + "'";
        if constexpr (std::is_same_v<T, GameObject>) {
            r = go;
        } else {
            // The lambda captures nothing, so it converts to the plain function pointer that
            // FindNthComponent takes; this lets the search be compiled once while the test still
            // depends on T.
            Component* c = detail::FindNthComponent(*go, index, [](Component* x) {
                return dynamic_cast<T*>(x) != nullptr;
            });
            if (!c) return "dangling reference: no matching component on '" + path + "'";
            // The dynamic_cast in the search has already proved the type, so a static_cast is
            // enough.
            r = static_cast<T*>(c);
        }
        return {};
    }
};

template <class T> struct FieldCodec<std::vector<T>> {
    static constexpr const char* name = "list";
    static void Write(const std::vector<T>& v, nlohmann::json& j, RefWriter& refs) {
        j = nlohmann::json::array();
        for (const T& x : v) {
            // A fresh value per element, as the element codec assigns to whatever JSON it is
            // given.
            nlohmann::json e;
            FieldCodec<T>::Write(x, e, refs);
            j.push_back(std::move(e));
        }
    }
    static std::string Read(std::vector<T>& v, const nlohmann::json& j, const RefReader& refs) {
        if (!j.is_array()) return detail::Expected("an array", j);
        // Elements are default-constructed first and then read in place, so T needs a default
        // constructor, and whatever an element's codec leaves alone keeps its default. The old
        // list is replaced after the last element succeeds; an empty array clears it.
        std::vector<T> out(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            if (auto e = FieldCodec<T>::Read(out[i], j[i], refs); !e.empty())
                return JsonReader::At("/" + std::to_string(i), e);
        }
        v = std::move(out);
        return {};
    }
};

/// Builds the field and operation tables of T; used by T::Reflect.
template <class T> class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    // The stored functions cast self back to T without a check, so callers must pass a pointer to
    // the T part of the object, as TypeInfo::Cast returns. The setter decodes straight into the
    // member.
    template <class F> TypeBuilder& Field(std::string name, F T::*member) {
        FieldInfo f;
        f.name = std::move(name);
        f.typeName = FieldCodec<F>::name;
        f.get = [member](const void* self, nlohmann::json& out, RefWriter& refs) {
            FieldCodec<F>::Write(static_cast<const T*>(self)->*member, out, refs);
        };
        f.set = [member](void* self, const nlohmann::json& in, const RefReader& refs) {
            return FieldCodec<F>::Read(static_cast<T*>(self)->*member, in, refs);
        };
        info_.fields_.push_back(std::move(f));
        return *this;
    }

    /// A tunable number with its range: a value outside [min, max] is a load error that
    /// names the range, so a bad car file fails to load instead of flinging the car.
    template <class F>
        requires(std::is_arithmetic_v<F> && !std::is_same_v<F, bool>)
    TypeBuilder& Field(std::string name, F T::*member, double min, double max) {
        // The plain overload appends the entry with its getter and type name, and then the setter
        // of that last entry is replaced. Nothing may be appended between the two steps, or back()
        // would be another field.
        Field(std::move(name), member);
        info_.fields_.back().set = [member, min, max](void* self, const nlohmann::json& in, const RefReader& refs) {
            // Decoded into a local so that a value outside the range never reaches the member.
            F value{};
            if (auto e = FieldCodec<F>::Read(value, in, refs); !e.empty()) return e;
            // Both limits are inclusive. Written as a negated test so that NaN, for which both
            // comparisons are false, is refused too: with limits 0 and 1, both 1.5 and NaN give
            // the range error.
            if (!(static_cast<double>(value) >= min && static_cast<double>(value) <= max))
                return detail::OutOfRangeText(in, nlohmann::json(min).dump(), nlohmann::json(max).dump());
            static_cast<T*>(self)->*member = value;
            return std::string{};
        };
        return *this;
    }
    /// A tunable curve whose key times, values and tangents all lie within -limit..limit.
    TypeBuilder& Field(std::string name, Curve T::*member, float limit) {
        // Same two steps as the ranged number: append the plain entry, then swap its setter.
        Field(std::move(name), member);
        info_.fields_.back().set = [member, limit](void* self, const nlohmann::json& in, const RefReader& refs) {
            Curve value;
            if (auto e = FieldCodec<Curve>::Read(value, in, refs); !e.empty()) return e;
            const auto& keys = value.keys();
            // One number beyond the limit rejects the whole curve, and the member keeps its
            // previous keys. The negated comparison below also catches NaN.
            for (std::size_t i = 0; i < keys.size(); ++i) {
                const Keyframe& k = keys[i];
                for (float x : {k.time, k.value, k.inTangent, k.outTangent})
                    if (!(std::abs(x) <= limit))
                        return "/" + std::to_string(i) + ": " +
                               detail::OutOfRangeText(in[i], nlohmann::json(-limit).dump(), nlohmann::json(limit).dump());
            }
            static_cast<T*>(self)->*member = std::move(value);
            return std::string{};
        };
        return *this;
    }

    /// A field reached through a getter/setter pair, for state with side effects.
    template <class F>
    TypeBuilder& Property(std::string name, F (T::*getter)() const, void (T::*setter)(F)) {
        // F is deduced from the getter's result and from the setter's parameter, so both must name
        // exactly the same type; a setter taking a const reference does not match.
        FieldInfo f;
        f.name = std::move(name);
        f.typeName = FieldCodec<F>::name;
        f.get = [getter](const void* self, nlohmann::json& out, RefWriter& refs) {
            FieldCodec<F>::Write((static_cast<const T*>(self)->*getter)(), out, refs);
        };
        f.set = [setter](void* self, const nlohmann::json& in, const RefReader& refs) {
            // The setter runs after a successful read and not otherwise, so bad data causes none
            // of its side effects.
            F value{};
            if (auto e = FieldCodec<F>::Read(value, in, refs); !e.empty()) return e;
            (static_cast<T*>(self)->*setter)(value);
            return std::string{};
        };
        info_.fields_.push_back(std::move(f));
        return *this;
    }

    // Registered with index 0, the empty alternative of MethodArg; an argument passed anyway is
    // ignored.
    TypeBuilder& Method(std::string name, void (T::*m)()) {
        info_.methods_.push_back({std::move(name), 0, [m](void* self, const MethodArg&) {
                                      (static_cast<T*>(self)->*m)();
                                  }});
        return *this;
    }
    template <class A> TypeBuilder& Method(std::string name, void (T::*m)(A)) {
        using Plain = std::remove_cvref_t<A>;
        // References and const are stripped before the lookup, so a method taking const
        // std::string& registers as a string. The converted argument is a temporary that lives
        // until the call returns.
        info_.methods_.push_back({std::move(name), ArgIndex<Plain>(), [m](void* self, const MethodArg& a) {
                                      (static_cast<T*>(self)->*m)(ConvertArg<Plain>(a));
                                  }});
        return *this;
    }

    // The return type is fully qualified because inside this class the name Sequence means this
    // member function.
    TypeBuilder& Sequence(std::string name, ::tv::Sequence (T::*m)()) {
        info_.sequences_.push_back({std::move(name), [m](void* self) {
                                        return (static_cast<T*>(self)->*m)();
                                    }});
        return *this;
    }

private:
    // The numbers are positions in the MethodArg variant and must change together with its order.
    // The assertion depends on A, so it fires just when a method with another argument type is
    // registered.
    template <class A> static constexpr int ArgIndex() {
        if constexpr (std::is_same_v<A, bool>) return 1;
        else if constexpr (std::is_same_v<A, int>) return 2;
        else if constexpr (std::is_same_v<A, float>) return 3;
        else if constexpr (std::is_same_v<A, std::string>) return 4;
        else if constexpr (std::is_same_v<A, Vector2>) return 5;
        else static_assert(sizeof(A) == 0, "unsupported argument type for an operation by name");
    }
    // Never reports a mismatch: an argument that cannot be converted becomes a default value. For
    // numbers, float 2.7 becomes int 2, int 3 becomes bool true, and a string becomes 0.
    template <class A> static A ConvertArg(const MethodArg& a) {
        if constexpr (std::is_same_v<A, std::string>) {
            if (auto* s = std::get_if<std::string>(&a)) return *s;
            return {};
        } else if constexpr (std::is_same_v<A, Vector2>) {
            if (auto* v = std::get_if<Vector2>(&a)) return *v;
            // A lone float fills x, so 0.5 becomes (0.5, 0). Bool and int are not widened this way
            // and give the default vector.
            if (auto* f = std::get_if<float>(&a)) return Vector2(*f, 0.f);
            return {};
        } else {
            if (auto* b = std::get_if<bool>(&a)) return static_cast<A>(*b);
            if (auto* i = std::get_if<int>(&a)) return static_cast<A>(*i);
            if (auto* f = std::get_if<float>(&a)) return static_cast<A>(*f);
            return A{};
        }
    }
    // Needed while Reflect runs. The functions put in the table capture member pointers and
    // limits, not the builder or this reference, so they stay valid once the TypeInfo has been
    // returned from where it was built.
    TypeInfo& info_;
};

/// Plain structs with a static Reflect(TypeBuilder<S>&) read and write as JSON objects.
template <class S>
    requires(Reflectable<S> && !std::is_base_of_v<Component, S>)
struct FieldCodec<S> {
    static constexpr const char* name = "object";
    // Built on first use and then shared by all reads and writes of S. It has no name, base or
    // cast function, so just its field list may be used, and the codec passes the address of the
    // struct itself as self.
    static const TypeInfo& Table() {
        static const TypeInfo info = [] {
            TypeInfo t;
            TypeBuilder<S> b(t);
            S::Reflect(b);
            return t;
        }();
        return info;
    }
    static void Write(const S& s, nlohmann::json& j, RefWriter& refs) {
        j = nlohmann::json::object();
        for (const FieldInfo& f : Table().fields_) f.get(&s, j[f.name], refs);
    }
    // Driven by the keys in the data: a field that is not mentioned keeps its current value, and
    // an unknown key is an error. Fields are set one by one in s, so those handled before a
    // failing key stay changed.
    static std::string Read(S& s, const nlohmann::json& j, const RefReader& refs) {
        if (!j.is_object()) return detail::Expected("an object", j);
        for (auto it = j.begin(); it != j.end(); ++it) {
            const FieldInfo* found = nullptr;
            for (const FieldInfo& f : Table().fields_)
                if (f.name == it.key()) found = &f;
            if (!found) return "/" + JsonReader::PointerToken(it.key()) + ": unknown field";
            if (auto e = found->set(&s, it.value(), refs); !e.empty())
                return JsonReader::At("/" + JsonReader::PointerToken(it.key()), e);
        }
        return {};
    }
};

// Fills in the base link, factory, cast and call points first and lets Reflect add the members
// last. The result is returned by value, while derived types keep the address of what StaticType
// returns, so that object must stay in place.
template <class T, class Base> TypeInfo TypeInfo::Make(std::string name) {
    TypeInfo t;
    t.name_ = std::move(name);
    // Component itself is not linked, so a class directly below it has a null base and the upward
    // walks end there.
    if constexpr (!std::is_same_v<Base, Component>) t.base_ = &Base::StaticType();
    // An abstract class, or one without a default constructor, gets no factory: canCreate is false
    // and Create returns null, yet its fields can still be inherited.
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
        t.create_ = [] { return std::unique_ptr<Component>(new T()); };
    }
    // The cast is unchecked, so c must really be a T. It also adjusts the address where the T part
    // does not start at the Component, which is why self pointers have to come from here.
    t.cast_ = [](Component* c) -> void* { return static_cast<T*>(c); };
    using Plain = void (Component::*)();
    // Taking the address of an inherited member gives a pointer typed by the class that declares
    // it. The type is therefore void (Component::*)() until T or a class between it and Component
    // declares its own FixedUpdate, and the bit is set from then on. The next two lines work the
    // same way, with no object or call needed.
    if (!std::is_same_v<decltype(&T::FixedUpdate), Plain>) t.callPoints_ |= kCallFixedUpdate;
    if (!std::is_same_v<decltype(&T::Update), Plain>) t.callPoints_ |= kCallUpdate;
    if (!std::is_same_v<decltype(&T::LateUpdate), Plain>) t.callPoints_ |= kCallLateUpdate;
    // A class without a Reflect of its own ends with empty member lists, and lookups continue in
    // its base.
    if constexpr (Reflectable<T>) {
        TypeBuilder<T> b(t);
        T::Reflect(b);
    }
    return t;
}

} // namespace tv
