#pragma once

namespace tv {

template <class T> class TypeBuilder;

/// One gear of a gearbox.
struct Gear {
    /// Engine spin / wheel spin, -50..50; 0 marks neutral, negative drives backwards.
    float ratio = 0.f;
    /// Informational spin range (not used for shifting), rpm.
    float minRPM = 0.f;
    float maxRPM = 0.f;

    static void Reflect(TypeBuilder<Gear>& b);
};

} // namespace tv
