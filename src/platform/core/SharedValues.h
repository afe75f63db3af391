#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>
#include <vector>

namespace tv {

namespace detail {
/// Next free slot number; each type of shared values takes one, the first time it is used.
std::size_t NextSharedSlot();
template <class T> std::size_t SharedSlotOf() {
    static const std::size_t slot = NextSharedSlot();
    return slot;
}
template <class T, class = void> struct HasSceneLoadReset : std::false_type {};
template <class T>
struct HasSceneLoadReset<T, std::void_t<decltype(std::declval<T&>().ResetForSceneLoad())>> : std::true_type {};
} // namespace detail

/// The class-wide values of one engine. A class that shares values between its instances
/// (or with the rest of the game) declares them as a struct beside its own definition, the
/// defaults written once as member initialisers:
///
///     struct Shared { bool isPaused = false; };
///
/// and reaches this engine's copy with `engine.shared().Get<Shared>()`. The engine makes a
/// copy with its defaults the first time it is asked for, puts every copy back to its
/// defaults when a scene loads (or calls the struct's own `ResetForSceneLoad()` when it
/// declares one, for values meant to outlive a scene) and frees them with itself, so no value
/// outlives its engine and engines side by side never see each other's values.
class SharedValues {
public:
    SharedValues() = default;
    SharedValues(const SharedValues&) = delete;
    SharedValues& operator=(const SharedValues&) = delete;
    ~SharedValues();

    /// This engine's copy of `T`; made with its defaults on the first call (the only call
    /// that allocates).
    template <class T> T& Get() {
        const std::size_t slot = detail::SharedSlotOf<T>();
        if (slot < values_.size() && values_[slot]) return *static_cast<T*>(values_[slot]);
        return Make<T>(slot);
    }

    /// Every copy back to its defaults (or through its own ResetForSceneLoad): a scene load.
    void ResetForSceneLoad();

private:
    struct Holder {
        virtual ~Holder() = default;
        virtual void ResetForSceneLoad() = 0;
    };
    template <class T> struct HolderOf final : Holder {
        T value{};
        void ResetForSceneLoad() override {
            if constexpr (detail::HasSceneLoadReset<T>::value) value.ResetForSceneLoad();
            else value = T{};
        }
    };

    template <class T> T& Make(std::size_t slot) {
        static_assert(std::is_default_constructible_v<T>, "shared values need defaults");
        auto holder = std::make_unique<HolderOf<T>>();
        T& value = holder->value;
        if (slot >= values_.size()) {
            values_.resize(slot + 1, nullptr);
            holders_.resize(slot + 1);
        }
        values_[slot] = &value;
        holders_[slot] = std::move(holder);
        return value;
    }

    std::vector<void*> values_;
    std::vector<std::unique_ptr<Holder>> holders_;
};

} // namespace tv
