#pragma once
// Lane vectors: several voices side by side, one voice per lane. A core is
// written once as a template over its sample type and runs on one float (one
// voice) or on a vector of lanes; both share the arithmetic operators, the
// comparisons and the few helpers below (select, any, the integer
// conversions). Every lane performs exactly the float operations of the
// one-voice form, in the same order, so the two give the same results bit for
// bit.
//
// Vectors are GCC and Clang vector extensions: four lanes run on SSE2 (any
// x86-64) or NEON, eight on AVX2, chosen at run time by the engine.

#include <cmath>
#include <cstdint>
#include <cstring>

// Eight-lane vectors pass by value only between inline functions, which
// never cross between code compiled with and without AVX.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

namespace dsp {

using F4 = float __attribute__((vector_size(16)));
using I4 = int32_t __attribute__((vector_size(16)));
using F8 = float __attribute__((vector_size(32)));
using I8 = int32_t __attribute__((vector_size(32)));
// Four lanes of doubles, for the few voice states kept in double (the
// envelopes) where the processor has AVX; their comparisons give 64-bit masks.
using D4 = double __attribute__((vector_size(32)));
using L4 = int64_t __attribute__((vector_size(32)));

// Per sample type: its comparison result, its integer type and its lane
// count; one value (float, double, an integer) has one lane.
template <typename T> struct LaneTraits {
    using Mask = bool;
    using Int = int32_t;
    static constexpr int width = 1;
};
template <> struct LaneTraits<F4> {
    using Mask = I4;
    using Int = I4;
    static constexpr int width = 4;
};
template <> struct LaneTraits<F8> {
    using Mask = I8;
    using Int = I8;
    static constexpr int width = 8;
};
template <> struct LaneTraits<D4> {
    using Mask = L4;
    using Int = L4;
    static constexpr int width = 4;
};
template <typename T> using MaskOf = typename LaneTraits<T>::Mask;
template <typename T> using IntOf = typename LaneTraits<T>::Int;
template <typename T> inline constexpr int widthOf = LaneTraits<T>::width;

// The same value in every lane.
template <typename T> inline T splat(float x) noexcept
{
    if constexpr (widthOf<T> == 1) {
        return x;
    } else {
        T v{};
        for (int l = 0; l < widthOf<T>; ++l)
            v[l] = x;
        return v;
    }
}

// m ? a : b, lane by lane (a vector mask has all bits set or clear, as comparisons give).
inline float select(bool m, float a, float b) noexcept
{
    return m ? a : b;
}
template <typename T, typename M> inline T selectLanes(M m, T a, T b) noexcept
{
    return (T)(((M)a & m) | ((M)b & ~m));
}
inline F4 select(I4 m, F4 a, F4 b) noexcept
{
    return selectLanes(m, a, b);
}
inline F8 select(I8 m, F8 a, F8 b) noexcept
{
    return selectLanes(m, a, b);
}
template <typename M, typename T>
requires(widthOf<T> > 1) inline T select(M m, float a, T b) noexcept
{
    return select(m, splat<T>(a), b);
}
template <typename M, typename T>
requires(widthOf<T> > 1) inline T select(M m, T a, float b) noexcept
{
    return select(m, a, splat<T>(b));
}
inline F4 select(I4 m, float a, float b) noexcept
{
    return select(m, splat<F4>(a), splat<F4>(b));
}
inline F8 select(I8 m, float a, float b) noexcept
{
    return select(m, splat<F8>(a), splat<F8>(b));
}
inline double select(bool m, double a, double b) noexcept
{
    return m ? a : b;
}
inline D4 select(L4 m, D4 a, D4 b) noexcept
{
    return selectLanes(m, a, b);
}

// Mask logic that reads the same for bool and vector masks.
inline bool andNot(bool a, bool b) noexcept
{
    return a && !b;
}
inline I4 andNot(I4 a, I4 b) noexcept
{
    return a & ~b;
}
inline I8 andNot(I8 a, I8 b) noexcept
{
    return a & ~b;
}
inline L4 andNot(L4 a, L4 b) noexcept
{
    return a & ~b;
}
inline bool maskNot(bool m) noexcept
{
    return !m;
}
inline I4 maskNot(I4 m) noexcept
{
    return ~m;
}
inline I8 maskNot(I8 m) noexcept
{
    return ~m;
}
inline L4 maskNot(L4 m) noexcept
{
    return ~m;
}

// Whether any lane is set, and whether all are.
inline bool any(bool m) noexcept
{
    return m;
}
// A vector mask is read as two 64-bit words: two moves and an or to test.
inline bool any(I4 m) noexcept
{
    uint64_t w[2];
    std::memcpy(w, &m, sizeof w);
    return (w[0] | w[1]) != 0;
}
inline bool any(I8 m) noexcept
{
    const I4 lo = {m[0], m[1], m[2], m[3]};
    const I4 hi = {m[4], m[5], m[6], m[7]};
    return any(lo | hi);
}
template <typename M> inline bool all(M m) noexcept
{
    return !any(maskNot(m));
}

// Float to integer by truncation towards zero, integer to float, and the
// float whose bits an integer holds.
inline int32_t truncToInt(float x) noexcept
{
    return static_cast<int32_t>(x);
}
inline I4 truncToInt(F4 x) noexcept
{
    return __builtin_convertvector(x, I4);
}
inline I8 truncToInt(F8 x) noexcept
{
    return __builtin_convertvector(x, I8);
}
inline float toFloat(int32_t i) noexcept
{
    return static_cast<float>(i);
}
inline F4 toFloat(I4 i) noexcept
{
    return __builtin_convertvector(i, F4);
}
inline F8 toFloat(I8 i) noexcept
{
    return __builtin_convertvector(i, F8);
}
inline float bitsToFloat(int32_t bits) noexcept
{
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}
inline F4 bitsToFloat(I4 bits) noexcept
{
    return (F4)bits;
}
inline F8 bitsToFloat(I8 bits) noexcept
{
    return (F8)bits;
}

// The whole part of a value that is not negative. Lanes truncate, which is
// the same for every value an int holds; one float uses floor.
inline float floorOf(float x) noexcept
{
    return std::floor(x);
}
inline F4 floorOf(F4 x) noexcept
{
    return toFloat(truncToInt(x));
}
inline F8 floorOf(F8 x) noexcept
{
    return toFloat(truncToInt(x));
}

// i - 1 where m is set (a vector mask is -1 there).
inline int32_t decrementWhere(int32_t i, bool m) noexcept
{
    return m ? i - 1 : i;
}
inline I4 decrementWhere(I4 i, I4 m) noexcept
{
    return i + m;
}
inline I8 decrementWhere(I8 i, I8 m) noexcept
{
    return i + m;
}

// Whether a value is a finite number (false for NaN and the infinities).
inline bool isFinite(float x) noexcept
{
    return std::isfinite(x);
}
template <typename T> inline MaskOf<T> isFiniteLanes(T x) noexcept
{
    const T magnitude = (T)((MaskOf<T>)x & 0x7fffffff);
    return magnitude <= 3.40282347e38f;
}
inline I4 isFinite(F4 x) noexcept
{
    return isFiniteLanes(x);
}
inline I8 isFinite(F8 x) noexcept
{
    return isFiniteLanes(x);
}

inline float absf(float x) noexcept
{
    return std::fabs(x);
}
inline F4 absf(F4 x) noexcept
{
    return (F4)((I4)x & 0x7fffffff);
}
inline F8 absf(F8 x) noexcept
{
    return (F8)((I8)x & 0x7fffffff);
}

// One lane of a value: the float itself for one voice.
template <typename T> inline float getLane(const T& v, int lane) noexcept
{
    if constexpr (widthOf<T> == 1) {
        (void)lane;
        return v;
    } else {
        return v[lane];
    }
}
template <typename T> inline void setLane(T& v, int lane, float x) noexcept
{
    if constexpr (widthOf<T> == 1) {
        (void)lane;
        v = x;
    } else {
        v[lane] = x;
    }
}

// Lanes of memory: a voice's value of a jack for the voices first .. first + width - 1.
template <typename T> inline T loadLanes(const float* p) noexcept
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
template <typename T> inline void storeLanes(float* p, T v) noexcept
{
    std::memcpy(p, &v, sizeof v);
}

// A record whose fields are all eight-lane vectors (a bank of eight voices)
// seen as a record of narrower sample types: lanes first .. first + width - 1
// copied out and back. The record must consist of Core<F8> fields only.
template <template <typename> class Core, typename T>
inline void copyLanesOut(Core<T>& to, const Core<F8>& from, int first) noexcept
{
    constexpr size_t fields = sizeof(Core<F8>) / sizeof(F8);
    static_assert(sizeof(Core<T>) == fields * sizeof(T), "a lane record holds lane vectors only");
    const auto* src = reinterpret_cast<const unsigned char*>(&from);
    auto* dst = reinterpret_cast<unsigned char*>(&to);
    for (size_t k = 0; k < fields; ++k)
        std::memcpy(dst + k * sizeof(T), src + k * sizeof(F8) + static_cast<size_t>(first) * sizeof(float), sizeof(T));
}
template <template <typename> class Core, typename T>
inline void copyLanesIn(Core<F8>& to, const Core<T>& from, int first) noexcept
{
    constexpr size_t fields = sizeof(Core<F8>) / sizeof(F8);
    static_assert(sizeof(Core<T>) == fields * sizeof(T), "a lane record holds lane vectors only");
    const auto* src = reinterpret_cast<const unsigned char*>(&from);
    auto* dst = reinterpret_cast<unsigned char*>(&to);
    for (size_t k = 0; k < fields; ++k)
        std::memcpy(dst + k * sizeof(F8) + static_cast<size_t>(first) * sizeof(float), src + k * sizeof(T), sizeof(T));
}

} // namespace dsp

#pragma GCC diagnostic pop
