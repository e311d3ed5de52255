#include "LaneMath.h"

#include <algorithm>
#include <cstddef>

#if defined(_MSC_VER) && ! defined(__clang__)
    #include <intrin.h>
#endif

namespace LaneMath
{
#if HALCYNE_SSE2
    namespace
    {
        // Position of the lowest set bit of a non-zero mask.
        inline int countTrailingZeros (unsigned int bits) noexcept
        {
#if defined(_MSC_VER) && ! defined(__clang__)
            unsigned long index = 0;
            _BitScanForward (&index, bits);
            return (int) index;
#else
            return __builtin_ctz (bits);
#endif
        }

        constexpr double sinCoefficients[] = { s6, s5, s4, s3, s2, s1 };
        constexpr double exp2Coefficients[] = { e7, e6, e5, e4, e3, e2, e1 };

        // Horner evaluation, coefficients from the highest power down.
        template <std::size_t size>
        inline __m128d horner (__m128d z, const double (&c)[size]) noexcept
        {
            auto acc = _mm_set1_pd (c[0]);
            for (std::size_t i = 1; i < size; ++i)
                acc = _mm_add_pd (_mm_mul_pd (acc, z), _mm_set1_pd (c[i]));
            return acc;
        }

        // x = n * pi + r with |r| <= pi / 2, and sin x = (-1)^n sin r.
        inline __m128d sin2 (__m128d x) noexcept
        {
            const auto n = _mm_cvtpd_epi32 (_mm_mul_pd (x, _mm_set1_pd (oneOverPi)));
            const auto nd = _mm_cvtepi32_pd (n);
            const auto r = _mm_sub_pd (_mm_sub_pd (x, _mm_mul_pd (nd, _mm_set1_pd (piHi))),
                _mm_mul_pd (nd, _mm_set1_pd (piLo)));
            const auto z = _mm_mul_pd (r, r);
            const auto value = _mm_add_pd (r, _mm_mul_pd (_mm_mul_pd (r, z), horner (z, sinCoefficients)));

            const auto nn = _mm_shuffle_epi32 (n, _MM_SHUFFLE (1, 1, 0, 0));
            const auto sign = _mm_slli_epi64 (_mm_and_si128 (nn, _mm_set1_epi32 (1)), 63);
            return _mm_xor_pd (value, _mm_castsi128_pd (sign));
        }

        inline __m128d exp22 (__m128d x) noexcept
        {
            const auto n = _mm_cvtpd_epi32 (x);
            const auto r = _mm_sub_pd (x, _mm_cvtepi32_pd (n));
            const auto p = _mm_add_pd (_mm_set1_pd (1.0),
                _mm_mul_pd (r, horner (r, exp2Coefficients)));
            const auto n64 = _mm_unpacklo_epi32 (n, _mm_srai_epi32 (n, 31));
            return _mm_castsi128_pd (_mm_add_epi64 (_mm_castpd_si128 (p), _mm_slli_epi64 (n64, 52)));
        }

        // Evaluates fn in double precision and rounds once. Where the exact value lies
        // so close to the midpoint between two floats that the standard library's
        // last-bit rounding could go the other way, the value takes the standard
        // library's own answer, so the results match it bit for bit.
        template <typename Fn, typename Reference>
        inline void applyBatch (const float* x, float* out, int count, Fn fn, Reference reference, double midpointMargin) noexcept
        {
            // Rounding to float drops the low 29 of the double's 52 fraction bits; they
            // sit at 2^28 exactly on a midpoint. Results below the smallest normal
            // float round differently and always take the library's answer.
            const auto droppedBits = _mm_set1_epi64x ((1LL << 29) - 1);
            const auto midpoint = _mm_set1_epi32 (1 << 28);
            const auto window = (int) (midpointMargin * (double) (1 << 29));
            const auto below = _mm_set1_epi32 (-window);
            const auto above = _mm_set1_epi32 (window);
            const auto absMask = _mm_castsi128_pd (_mm_set1_epi64x (0x7fffffffffffffffLL));
            const auto smallestNormal = _mm_set1_pd (1.17549435082228750797e-38);

            const auto offMidpoint = [&] (__m128d dLo, __m128d dHi)
            {
                const auto lo = _mm_castsi128_ps (_mm_and_si128 (_mm_castpd_si128 (dLo), droppedBits));
                const auto hi = _mm_castsi128_ps (_mm_and_si128 (_mm_castpd_si128 (dHi), droppedBits));
                const auto offset = _mm_sub_epi32 (_mm_castps_si128 (_mm_shuffle_ps (lo, hi, _MM_SHUFFLE (2, 0, 2, 0))), midpoint);
                const auto near = _mm_and_si128 (_mm_cmpgt_epi32 (offset, below), _mm_cmplt_epi32 (offset, above));
                const auto tiny = _mm_movemask_pd (_mm_cmplt_pd (_mm_and_pd (dLo, absMask), smallestNormal))
                                  | (_mm_movemask_pd (_mm_cmplt_pd (_mm_and_pd (dHi, absMask), smallestNormal)) << 2);
                return (unsigned int) (_mm_movemask_ps (_mm_castsi128_ps (near)) | tiny);
            };

            // Runs of 32 values: evaluated first, then the few ambiguous ones redone.
            for (int runStart = 0; runStart < count; runStart += 32)
            {
                const auto runEnd = std::min (runStart + 32, count);
                unsigned int ambiguous = 0;

                for (int i = runStart; i < runEnd; i += 4)
                {
                    const auto v = _mm_loadu_ps (x + i);
                    const auto dLo = fn (_mm_cvtps_pd (v));
                    const auto dHi = fn (_mm_cvtps_pd (_mm_movehl_ps (v, v)));
                    _mm_storeu_ps (out + i, _mm_movelh_ps (_mm_cvtpd_ps (dLo), _mm_cvtpd_ps (dHi)));
                    ambiguous |= offMidpoint (dLo, dHi) << (i - runStart);
                }

                while (ambiguous != 0)
                {
                    const auto index = runStart + countTrailingZeros (ambiguous);
                    out[index] = reference (x[index]);
                    ambiguous &= ambiguous - 1;
                }
            }
        }
    }

    void sinBatch (const float* x, float* out, int count) noexcept
    {
        applyBatch (x, out, count, sin2, [] (float v) { return std::sin (v); }, sinMidpointMargin);
    }

    void exp2Batch (const float* x, float* out, int count) noexcept
    {
        applyBatch (x, out, count, exp22, [] (float v) { return std::exp2 (v); }, exp2MidpointMargin);
    }

    void tanhBatch (const float* x, float* out, int count) noexcept
    {
        const auto limit = _mm_set1_pd (10.0);
        const auto one = _mm_set1_pd (1.0);
        const auto tanhOf = [&] (__m128d v)
        {
            const auto u = _mm_min_pd (_mm_max_pd (v, _mm_sub_pd (_mm_setzero_pd(), limit)), limit);
            const auto e = exp22 (_mm_mul_pd (u, _mm_set1_pd (2.8853900817779268))); // e^(2u)
            return _mm_cvtpd_ps (_mm_div_pd (_mm_sub_pd (e, one), _mm_add_pd (e, one)));
        };

        for (int i = 0; i < count; i += 4)
        {
            const auto v = _mm_loadu_ps (x + i);
            _mm_storeu_ps (out + i, _mm_movelh_ps (tanhOf (_mm_cvtps_pd (v)), tanhOf (_mm_cvtps_pd (_mm_movehl_ps (v, v)))));
        }
    }
#else
    // Without SSE2 the standard library's own functions give the same results.
    void sinBatch (const float* x, float* out, int count) noexcept
    {
        for (int i = 0; i < count; ++i)
            out[i] = std::sin (x[i]);
    }

    void exp2Batch (const float* x, float* out, int count) noexcept
    {
        for (int i = 0; i < count; ++i)
            out[i] = std::exp2 (x[i]);
    }

    void tanhBatch (const float* x, float* out, int count) noexcept
    {
        for (int i = 0; i < count; ++i)
            out[i] = std::tanh (x[i]);
    }
#endif
}
