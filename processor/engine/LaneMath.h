#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>

// HALCYNE_PLAIN_LANES forces the plain code path that processors without SSE2
// take, so that a build on an SSE2 machine can test it.
#if ! defined(HALCYNE_PLAIN_LANES) && (defined(__SSE2__) || defined(_M_X64) || defined(_M_AMD64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2))
    #define HALCYNE_SSE2 1
    #include <emmintrin.h>
#else
    #define HALCYNE_SSE2 0
#endif

/** Sine and base-2 exponential of eight floats at once, evaluated in double
    precision and rounded once to float. Where the exact value lies within a
    small margin of the midpoint between two floats, the lane takes the standard
    library's float result instead, so the results equal std::sin and std::exp2
    on floats bit for bit wherever those are accurate to within that margin.
    The pitch shifters integrate the resulting ratios over millions of samples,
    so anything less exact would drift away from the scalar reference. */
namespace LaneMath
{
    // sin r = r + r^3 * S(r^2) on [-pi/2, pi/2], S fitted at Chebyshev nodes;
    // relative error below 4e-13.
    constexpr double s1 = -0.16666666666658467, s2 = 0.008333333330940365, s3 = -0.0001984126870905615,
                     s4 = 2.755712317437327e-06, s5 = -2.5036745008428295e-08, s6 = 1.550250902793809e-10;

    // pi in two parts; the first has trailing zero bits, so n * piHi is exact for small n.
    constexpr double oneOverPi = 3.18309886183790671538e-01;
    constexpr double piHi = 3.14159265346825122833e+00, piLo = 1.21542010130123844986e-10;

    // 2^r = 1 + r * E(r) on [-0.5, 0.5], E fitted at Chebyshev nodes; relative
    // error below 2e-10.
    constexpr double e1 = 0.6931471805599453, e2 = 0.24022650922288757, e3 = 0.055504108839096185,
                     e4 = 0.009618056678524637, e5 = 0.001333350238616277, e6 = 0.0001546144469856913,
                     e7 = 1.5297323760701075e-05;

    // Largest distance (in ulps) from a rounding midpoint at which the standard
    // library may still round differently from the exact value; measured for
    // glibc's sinf (0.061) and exp2f (0.0017) over the ranges the engine uses.
    constexpr double sinMidpointMargin = 0.08, exp2MidpointMargin = 0.02;

    // The batch functions take `count` values, a multiple of four. Long batches
    // run faster than repeated short ones: the values are independent, so the
    // processor overlaps their evaluation.

    /** sin of each value; for arguments of moderate size (|x| < 1e5). */
    void sinBatch (const float* x, float* out, int count) noexcept;

    /** 2^x of each value; for |x| < 120. */
    void exp2Batch (const float* x, float* out, int count) noexcept;

    /** tanh of each value, to within a few parts in 1e10 (not bit for bit the
        standard library's). */
    void tanhBatch (const float* x, float* out, int count) noexcept;
}
