// Exact arithmetic of the rules, in one place. It lives at the bottom of the
// layers because the pictures, the sounds and the platform round the same
// way as the rules do.
//
// The rules of the game are written for 16-bit integers, single-precision
// floats and double-precision intermediates, and every fractional value that
// lands in an integer is rounded to the nearest integer with ties to even
// (146.5 -> 146, 641.5 -> 642, -0.5 -> 0). Never static_cast a float to an
// integer anywhere else: call these.
#pragma once

#include <cmath>
#include <cstdint>

namespace platform {

// Round half to even, as a 32-bit value. Values outside the 32-bit range are
// clamped (nothing in the rules comes near them).
inline int32_t RoundHalfEven(double v) {
    if (std::isnan(v)) return 0;
    // At these bounds or beyond, the rounded value is at them or beyond too.
    if (v >= 2147483647.0) return INT32_MAX;
    if (v <= -2147483648.0) return INT32_MIN;
    // llrint rounds in the current mode, which is ties-to-even: nothing in
    // the program ever changes it. So does nearbyint, but MinGW's takes
    // some 120 ns a call, llrint 3; the painters round several times a
    // pixel.
    return static_cast<int32_t>(std::llrint(v));
}

// Round half to even and narrow to a 16-bit integer (wrapping is never
// reached by the rules; we clamp to stay defined).
inline int16_t RoundToI16(double v) {
    int32_t r = RoundHalfEven(v);
    if (r > INT16_MAX) return INT16_MAX;
    if (r < INT16_MIN) return INT16_MIN;
    return static_cast<int16_t>(r);
}

// A sum or product formed in double precision and stored back in a
// single-precision variable.
inline float ToSingle(double v) { return static_cast<float>(v); }

}  // namespace platform
