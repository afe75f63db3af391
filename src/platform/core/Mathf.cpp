/*
 * Implements the scalar, angle and vector helpers too long to inline. Angle functions build on
 * Repeat, which wraps a value into one period, and DeltaAngle, which picks the short way round.
 * Both SmoothDamp forms share one decay formula and keep their only state in the caller's
 * velocity. Vector functions test for tiny lengths before dividing by them.
 */
#include "platform/core/Mathf.h"

#include <algorithm>
#include <cfloat>

namespace tv::math {

bool Approximately(float a, float b) {
    const float scale = std::max(std::fabs(a), std::fabs(b));
    // The relative part rules for large values: at 1000 the tolerance is 0.001. Near zero it would
    // shrink to nothing, so a fixed floor of about 9.5e-7 takes over.
    return std::fabs(a - b) < std::max(1e-6f * scale, 8.f * FLT_EPSILON);
}

float Repeat(float t, float length) {
    // Written as a negation so that a NaN length is caught as well.
    if (!(length > 0.f)) return 0.f;
    // Rounding down makes negatives wrap upwards: -30 with length 360 gives -30 + 360 = 330. The
    // clamp absorbs a slightly negative rounding error.
    return Clamp(t - std::floor(t / length) * length, 0.f, length);
}

float PingPong(float t, float length) {
    t = Repeat(t, length * 2.f);
    // With length 5, t = 7 gives 5 - |7 - 5| = 3, on the way back down.
    return length - std::fabs(t - length);
}

float DeltaAngle(float current, float target) {
    float delta = Repeat(target - current, 360.f);
    // From 10 to 350 the wrapped difference is 340, which becomes -20, the shorter turn.
    if (delta > 180.f) delta -= 360.f;
    return delta;
}

float LerpAngle(float a, float b, float t) {
    // The result is not wrapped: halfway from 350 to 10 is 360.
    return a + DeltaAngle(a, b) * Clamp01(t);
}

float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}

float MoveTowardsAngle(float current, float target, float maxDelta) {
    const float delta = DeltaAngle(current, target);
    // Returns the caller's target rather than current + delta: from 350 to 10 with a limit of 30
    // this gives 10, not 370. A negative maxDelta fails the test and so steps away.
    if (-maxDelta < delta && delta < maxDelta) return target;
    return MoveTowards(current, current + delta, maxDelta);
}

// The spring's exact solution needs exp(-omega*dt); the cubic below approximates it closely
// for the step sizes games use and keeps the result stable for large steps.
static float SpringDecay(float omega, float deltaTime) {
    const float x = omega * deltaTime;
    // At x = 1 this gives 1 / 2.715 = 0.3683, against 0.3679 for the exact exponential.
    return 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime,
                 float maxSpeed, float deltaTime) {
    if (!(deltaTime > 0.f)) return current;
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.f / smoothTime;
    const float decay = SpringDecay(omega, deltaTime);

    // The target is replaced below by a nearer one, but the overshoot test needs the real one.
    const float originalTarget = target;
    const float maxChange = maxSpeed * smoothTime;
    // Limiting the gap limits the speed: maxSpeed 10 with smoothTime 0.5 chases a point at most 5
    // units away.
    const float change = Clamp(current - target, -maxChange, maxChange);
    target = current - change;

    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;

    // Never step past the target: land on it and stop.
    if ((originalTarget - current > 0.f) == (output > originalTarget)) {
        // Reached when the move was upwards and the output lies above the target, or when it was
        // not and the output lies at or below it.
        output = originalTarget;
        velocity = 0.f;
    }
    return output;
}

float Angle(const Vector3& from, const Vector3& to) {
    // These are squared lengths, so the cut-off is a length of 1e-5, below which a direction means
    // little.
    if (SqrMagnitude(from) < 1e-10f || SqrMagnitude(to) < 1e-10f) return 0.f;
    // atan2 of |cross| and dot stays accurate near 0 and 180 degrees, where acos does not.
    return std::atan2(Magnitude(Cross(from, to)), Dot(from, to)) * kRad2Deg;
}

float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
    // Only the sign of the dot product counts, so axis need not be unit length. A zero dot product
    // counts as positive.
    return Angle(from, to) * Sign(Dot(axis, Cross(from, to)));
}

Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal) {
    const float sqr = SqrMagnitude(planeNormal);
    if (sqr < 1e-15f) return v;
    // Dividing by the squared length lets the normal have any length: (3, 4, 0) with normal (0, 2,
    // 0) loses 2 * (0, 2, 0) and leaves (3, 0, 0).
    return v - planeNormal * (Dot(v, planeNormal) / sqr);
}

Vector3 Project(const Vector3& v, const Vector3& onNormal) {
    const float sqr = SqrMagnitude(onNormal);
    if (sqr < 1e-15f) return kVectorZero;
    return onNormal * (Dot(v, onNormal) / sqr);
}

Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta) {
    const Vector3 diff = target - current;
    const float sqr = SqrMagnitude(diff);
    // The zero test prevents a division by zero below. The sign test is needed because squaring
    // would make a step of -5 look like 5 and snap to the target instead of moving away.
    if (sqr == 0.f || (maxDistanceDelta >= 0.f && sqr <= maxDistanceDelta * maxDistanceDelta))
        return target;
    return current + diff / std::sqrt(sqr) * maxDistanceDelta;
}

Vector3 ClampMagnitude(const Vector3& v, float maxLength) {
    const float sqr = SqrMagnitude(v);
    if (sqr > maxLength * maxLength) return v / std::sqrt(sqr) * maxLength;
    return v;
}

Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity,
                   float smoothTime, float maxSpeed, float deltaTime) {
    if (!(deltaTime > 0.f)) return current;
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.f / smoothTime;
    const float decay = SpringDecay(omega, deltaTime);

    // Limits the length of the gap rather than each axis, so its direction is kept.
    const Vector3 change = ClampMagnitude(current - target, maxSpeed * smoothTime);
    const Vector3 clampedTarget = current - change;

    const Vector3 temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    Vector3 output = clampedTarget + (change + temp) * decay;

    // Positive once the output has crossed the plane through the target at right angles to the
    // path.
    if (Dot(target - current, output - target) > 0.f) {
        output = target;
        velocity = kVectorZero;
    }
    return output;
}

Vector3 Slerp(const Vector3& a, const Vector3& b, float t) {
    t = Clamp01(t);
    const float lenA = Magnitude(a);
    const float lenB = Magnitude(b);
    if (lenA <= 1e-5f || lenB <= 1e-5f) return Lerp(a, b, t);

    const Vector3 dirA = a / lenA;
    const Vector3 dirB = b / lenB;
    const float length = LerpUnclamped(lenA, lenB, t);
    const float cosTheta = Clamp(Dot(dirA, dirB), -1.f, 1.f);

    // Below about 1.8 degrees the cross product is too short to give a reliable axis, and a
    // normalised lerp is nearly the same.
    if (cosTheta > 0.9995f) return Normalized(LerpUnclamped(dirA, dirB, t)) * length;

    // Rotate dirA in the plane it shares with dirB; for opposite directions that plane is
    // not defined, so take one containing the up axis (or the right axis if dirA is vertical).
    Vector3 axis = Cross(dirA, dirB);
    if (SqrMagnitude(axis) < 1e-12f) {
        axis = Cross(dirA, kVectorUp);
        if (SqrMagnitude(axis) < 1e-12f) axis = Cross(dirA, kVectorRight);
    }
    axis = Normalized(axis);
    const float angle = std::atan2(Magnitude(Cross(dirA, dirB)), Dot(dirA, dirB)) * t;
    const Vector3 ortho = Cross(axis, dirA);  // unit, perpendicular to dirA, towards dirB
    // From (0, 0, 2) to (4, 0, 0) at t = 0.5 the angle is 45 degrees and the length 3, giving
    // about (2.12, 0, 2.12).
    return (dirA * std::cos(angle) + ortho * std::sin(angle)) * length;
}

} // namespace tv::math
