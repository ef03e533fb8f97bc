// Built-in counters for arithmetic robots cannot do with whole numbers
// alone: trigonometry scaled by the world's multiplier, divider and circle
// divisions, square roots, magnitudes, and single bits of "INT".
#include <cmath>
#include <cstdint>

#include "counters/builtin_entries.h"
#include "counters/counters.h"
#include "world/world.h"

namespace vtl {

namespace {

constexpr double two_pi = 6.283185307179586;

// Truncation toward zero into the 32-bit range; not-a-number reads 0.
int32_t truncate(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return INT32_MAX;
    if (v <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(v);
}

// The angle of n in the world's circle divisions, in radians.
double angle(const world &w, int32_t n) { return static_cast<double>(n) * two_pi / w.circle_divisions; }

// With no divisions there is no angle: the trigonometric entries read 0.
int32_t scaled_trig(const world &w, double (*f)(double), int32_t n) {
    if (w.circle_divisions == 0) return 0;
    return truncate(f(angle(w, n)) * w.multiplier);
}

double sine(double v) { return std::sin(v); }
double cosine(double v) { return std::cos(v); }
double tangent(double v) { return std::tan(v); }

// The inverse functions work on n / divider in single precision, scale by
// the divisions in single precision and by 1 / 2pi in double.
int32_t inverse(const world &w, float (*f)(float), int32_t n) {
    if (w.divider == 0) return 0;
    float ratio = static_cast<float>(n) / static_cast<float>(w.divider);
    float scaled = f(ratio) * static_cast<float>(w.circle_divisions);
    return truncate(static_cast<double>(scaled) * (1.0 / two_pi));
}

float arc_sine(float v) { return std::asin(v); }
float arc_cosine(float v) { return std::acos(v); }

} // namespace

int32_t get_sin(world &w, const builtin_counter &, const char *name, int) {
    return scaled_trig(w, sine, name_number(name, 3));
}

int32_t get_cos(world &w, const builtin_counter &, const char *name, int) {
    return scaled_trig(w, cosine, name_number(name, 3));
}

int32_t get_tan(world &w, const builtin_counter &, const char *name, int) {
    return scaled_trig(w, tangent, name_number(name, 3));
}

int32_t get_asin(world &w, const builtin_counter &, const char *name, int) {
    return inverse(w, arc_sine, name_number(name, 4));
}

int32_t get_acos(world &w, const builtin_counter &, const char *name, int) {
    return inverse(w, arc_cosine, name_number(name, 4));
}

int32_t get_atan(world &w, const builtin_counter &, const char *name, int) {
    float scaled = std::atan2(static_cast<float>(name_number(name, 4)), static_cast<float>(w.divider)) *
                   static_cast<float>(w.circle_divisions);
    return truncate(static_cast<double>(scaled) * (1.0 / two_pi));
}

// The root of a negative number is that of its magnitude, negated, so that
// the result keeps the sign authors gave.
int32_t get_sqrt(world &, const builtin_counter &, const char *name, int) {
    int64_t n = name_number(name, 4);
    double root = std::sqrt(static_cast<double>(n < 0 ? -n : n));
    return n < 0 ? -truncate(root) : truncate(root);
}

int32_t get_abs(world &, const builtin_counter &, const char *name, int) {
    int32_t n = name_number(name, 3);
    return n < 0 ? static_cast<int32_t>(0u - static_cast<uint32_t>(n)) : n;
}

int32_t get_multiplier(world &w, const builtin_counter &, const char *, int) { return w.multiplier; }
void set_multiplier(world &w, const builtin_counter &, const char *, int32_t value, int) { w.multiplier = value; }
int32_t get_divider(world &w, const builtin_counter &, const char *, int) { return w.divider; }
void set_divider(world &w, const builtin_counter &, const char *, int32_t value, int) { w.divider = value; }
int32_t get_c_divisions(world &w, const builtin_counter &, const char *, int) { return w.circle_divisions; }
void set_c_divisions(world &w, const builtin_counter &, const char *, int32_t value, int) {
    w.circle_divisions = value;
}

int32_t get_int2bin(world &w, const builtin_counter &, const char *, int robot_id) {
    int bit = counter_get(w, "BIT_PLACE", robot_id) & 15;
    return (counter_get(w, "INT", robot_id) >> bit) & 1;
}

void set_int2bin(world &w, const builtin_counter &, const char *, int32_t value, int robot_id) {
    int bit = counter_get(w, "BIT_PLACE", robot_id) & 15;
    uint32_t v = static_cast<uint32_t>(counter_get(w, "INT", robot_id));
    switch (value & 3) {
    case 0: v &= ~(1u << bit); break;
    case 1: v |= 1u << bit; break;
    case 2: v ^= 1u << bit; break;
    default: break;
    }
    counter_set(w, "INT", static_cast<int32_t>(v), robot_id);
}

} // namespace vtl
