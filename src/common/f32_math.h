#pragma once

#include <cmath>

// The float maths of the program: always the f32 functions, never their double overloads, so
// that every result is rounded once to f32 exactly as the simulation expects.
namespace vb {

inline float f32_sqrt(float x) { return ::sqrtf(x); }
inline float f32_sin(float x) { return ::sinf(x); }
inline float f32_cos(float x) { return ::cosf(x); }
inline float f32_tan(float x) { return ::tanf(x); }
inline float f32_atan2(float y, float x) { return ::atan2f(y, x); }
inline float f32_fmod(float x, float y) { return ::fmodf(x, y); }
inline float f32_floor(float x) { return ::floorf(x); }
inline float f32_ceil(float x) { return ::ceilf(x); }
inline float f32_trunc(float x) { return ::truncf(x); }
inline float f32_round(float x) { return ::roundf(x); }
inline float f32_abs(float x) { return ::fabsf(x); }
inline float f32_pow(float x, float y) { return ::powf(x, y); }
inline float f32_exp(float x) { return ::expf(x); }
inline float f32_log2(float x) { return ::log2f(x); }

}  // namespace vb
