// Vec3: three floats and the vector arithmetic the scene, physics and lighting share.
#pragma once

#include <cmath>

struct Vec3 {
    float x, y, z;
};

inline Vec3 makeVec3(float x, float y, float z) { return Vec3{x, y, z}; }

inline Vec3 operator+(const Vec3& a, const Vec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator-(const Vec3& a) { return {-a.x, -a.y, -a.z}; }
inline Vec3& operator+=(Vec3& a, const Vec3& b) { a.x += b.x; a.y += b.y; a.z += b.z; return a; }
inline Vec3& operator-=(Vec3& a, const Vec3& b) { a.x -= b.x; a.y -= b.y; a.z -= b.z; return a; }
inline Vec3 operator*(const Vec3& a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline Vec3 operator*(float s, const Vec3& a) { return {a.x * s, a.y * s, a.z * s}; }
// Division multiplies by the reciprocal, as the collision code's constants were tuned with.
inline Vec3 operator/(const Vec3& a, float s) { float r = 1.0f / s; return {a.x * r, a.y * r, a.z * r}; }
inline bool operator==(const Vec3& a, const Vec3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
inline bool operator!=(const Vec3& a, const Vec3& b) { return !(a == b); }

inline float dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float squaredLength(const Vec3& a) { return dot(a, a); }
inline float length(const Vec3& a) { return std::sqrt(dot(a, a)); }

// a / |a|, or the zero vector when |a| is exactly 0.
inline Vec3 normalizeOrZero(const Vec3& a) {
    float len = length(a);
    if (len == 0.0f) return {0.0f, 0.0f, 0.0f};
    return a / len;
}

// a * (1 / sqrt(a.a)) with no zero test: callers guarantee a non-zero vector.
inline Vec3 normalize(const Vec3& a) { return a * (1.0f / std::sqrt(dot(a, a))); }
