/*
 * Renders the effect one sample at a time: the mono input feeds a pre-delay line, and eight
 * pitch-shifting layers tap it at staggered delays. Those layers are panned, summed, saturated,
 * optionally replaced by a frozen loop, then mixed with the dry signal, DC-blocked and
 * soft-clipped. process() copies each layer's state into flat lane arrays with loadLaneState(),
 * works on those arrays through renderLayers() and the ratio and gain updates, and copies them
 * back with storeLaneState() at the end of the block. Pan gains, pitch ratios and mix gains are
 * cached against the parameter values that produced them and are recomputed only when those values
 * change. renderLayers() has an SSE2 path that handles four lanes at a time and a scalar path that
 * gives the same result.
 */
#include "LayerEngine.h"

#include "LaneMath.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
    constexpr int numLayers = LayerEngine::numLayers;

    // Per-layer tables: interval in semitones (scaled by span), detune factor,
    // pan position, pre-delay tap (share of the longest pre-delay) and LFO rate
    // factor. Each layer's shifter window is 80 + 14 * layer milliseconds.
    alignas (16) constexpr float interval[numLayers] = { 0.0f, -12.0f, 0.0f, -24.0f, 12.0f, 0.0f, -12.0f, 24.0f };
    // Scaled by detune * 28 cents: at detune 1, layer 1 sits 28 cents flat and layer 4 sits 23.8
    // cents sharp.
    alignas (16) constexpr float detuneFactor[numLayers] = { 0.15f, -1.0f, 0.7f, -0.5f, 0.85f, -0.35f, 0.55f, -0.75f };
    constexpr float pan[numLayers] = { 0.0f, -0.85f, 0.85f, -0.45f, 0.45f, -0.65f, 0.65f, 0.2f };
    // Multiplied by the valve-scaled maximum pre-delay, so layer 0 is never delayed and layer 3
    // takes the whole 180 ms.
    alignas (16) constexpr float preDelayTap[numLayers] = { 0.0f, 0.5f, 0.75f, 1.0f, 0.3f, 0.6f, 0.85f, 0.45f };
    // With lfoBaseHz these give drift rates from 0.09 Hz (layer 0) to 0.174 Hz (layer 7).
    constexpr float lfoRateFactor[numLayers] = { 0.6f, 0.68f, 0.76f, 0.84f, 0.92f, 1.0f, 1.08f, 1.16f };

    constexpr float lfoBaseHz = 0.15f;
    constexpr float halfPi = 1.5707964f;
    constexpr float twoPi = 6.2831855f;
    constexpr double straightFadeSeconds = 0.005;

    // Passes |y| <= 0.7 unchanged and bends the rest through tanh, so the output stays inside ±1
    // and is continuous at ±0.7. For example, y = 1.0 gives 0.7 + 0.3 * tanh(1) ≈ 0.928.
    inline float softClip (float y) noexcept
    {
        if (y > 0.7f)
            return std::tanh ((y - 0.7f) / 0.3f) * 0.3f + 0.7f;
        if (y < -0.7f)
            return std::tanh ((y + 0.7f) / 0.3f) * 0.3f - 0.7f;
        return y;
    }

#if HALCYNE_SSE2
    // Clears the sign bit of each lane.
    inline __m128 absPs (__m128 v) noexcept
    {
        return _mm_and_ps (v, _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff)));
    }

    // For each bit, takes a where the mask is set and b where it is clear, so an all-ones compare
    // result picks a.
    inline __m128 selectPs (__m128 mask, __m128 a, __m128 b) noexcept
    {
        return _mm_or_ps (_mm_and_ps (mask, a), _mm_andnot_ps (mask, b));
    }

    // 1 - |2 * p / window - 1|: the triangular weight of a tap at delay p.
    inline __m128 tapWeight (__m128 p, __m128 window) noexcept
    {
        const auto one = _mm_set1_ps (1.0f);
        return _mm_sub_ps (one, absPs (_mm_sub_ps (_mm_div_ps (_mm_mul_ps (_mm_set1_ps (2.0f), p), window), one)));
    }

    // The four neighbours k-1, k, k+1, k+2 of one lane's circular buffer.
    inline __m128 loadNeighbours (const float* buffer, int size, int k) noexcept
    {
        // The unsigned compare accepts only k - 1 in [0, size - 4], so all four neighbours are
        // contiguous. When k is 0, k - 1 becomes a huge unsigned value and takes the wrapping
        // path.
        if ((unsigned) (k - 1) <= (unsigned) (size - 4))
            return _mm_loadu_ps (buffer + k - 1);

        const auto km1 = k == 0 ? size - 1 : k - 1;
        auto k1 = k + 1;
        if (k1 >= size)
            k1 -= size;
        auto k2 = k1 + 1;
        if (k2 >= size)
            k2 -= size;
        return _mm_setr_ps (buffer[km1], buffer[k], buffer[k1], buffer[k2]);
    }

    // Catmull-Rom read of four lanes at `delay` samples behind each write index.
    inline __m128 readCubic4 (float* const* buffers, const int* sizes, __m128i size, __m128 sizeF, __m128 writeIndexF, __m128 delay) noexcept
    {
        // A negative position gets size added once. This is enough because the delay never exceeds
        // one window and the buffer holds more than two.
        auto pos = _mm_sub_ps (writeIndexF, delay);
        pos = _mm_add_ps (pos, _mm_and_ps (_mm_cmplt_ps (pos, _mm_setzero_ps()), sizeF));
        auto k = _mm_cvttps_epi32 (pos);
        const auto t = _mm_sub_ps (pos, _mm_cvtepi32_ps (k));
        // A position a hair below zero can round up to exactly the size once wrapped.
        k = _mm_sub_epi32 (k, _mm_and_si128 (_mm_cmpgt_epi32 (k, _mm_sub_epi32 (size, _mm_set1_epi32 (1))), size));

        alignas (16) int index[4];
        _mm_store_si128 (reinterpret_cast<__m128i*> (index), k);
        auto ym1 = loadNeighbours (buffers[0], sizes[0], index[0]);
        auto y0 = loadNeighbours (buffers[1], sizes[1], index[1]);
        auto y1 = loadNeighbours (buffers[2], sizes[2], index[2]);
        auto y2 = loadNeighbours (buffers[3], sizes[3], index[3]);
        // After the transpose, ym1, y0, y1 and y2 each hold one neighbour position across all four
        // lanes, which is the layout the polynomial below needs.
        _MM_TRANSPOSE4_PS (ym1, y0, y1, y2);

        const auto half = _mm_set1_ps (0.5f);
        // Catmull-Rom cubic in Horner form: ((a*t + b)*t + (y1 - ym1)/2)*t + y0, which equals y0
        // at t = 0 and y1 at t = 1.
        auto a = _mm_sub_ps (ym1, _mm_mul_ps (_mm_set1_ps (2.5f), y0));
        a = _mm_add_ps (a, _mm_mul_ps (_mm_set1_ps (2.0f), y1));
        a = _mm_sub_ps (a, _mm_mul_ps (half, y2));
        const auto b = _mm_add_ps (_mm_mul_ps (_mm_set1_ps (1.5f), _mm_sub_ps (y0, y1)), _mm_mul_ps (half, _mm_sub_ps (y2, ym1)));
        auto r = _mm_add_ps (_mm_mul_ps (_mm_add_ps (a, _mm_mul_ps (b, t)), t), _mm_mul_ps (half, _mm_sub_ps (y1, ym1)));
        return _mm_add_ps (_mm_mul_ps (r, t), y0);
    }
#endif
}

LayerEngine::LayerEngine() = default;

void LayerEngine::prepare (double rate)
{
    sampleRate = rate;

    for (int i = 0; i < numLayers; ++i)
    {
        auto& layer = layers[(size_t) i];
        // The window is 80 + 14 * layer milliseconds, with at least 256 samples. At 48 kHz, layer
        // 0 gets 3840 samples and layer 7 gets 8544.
        layer.window = (float) std::max ((i * 14 + 80) * rate / 1000.0, 256.0);
        // The buffer is two windows plus 8 samples; layer 0 at 48 kHz has 7688. The phase read
        // position never runs more than one window behind the write index.
        layer.size = 2 * (int) std::ceil (layer.window) + 8;
        layer.buffer.assign ((size_t) layer.size, 0.0f);
        layer.writeIndex = 0;
        layer.phase = 0.0f;
        layer.straightMix = 1.0f;
    }

    const auto resetSmoother = [rate] (Smoother& s, float initial, double rampSeconds)
    {
        s.reset (rate, rampSeconds);
        s.setCurrentAndTargetValue (initial);
    };
    resetSmoother (smoothedLayers, 1.0f, 0.02);
    resetSmoother (smoothedDetune, 0.0f, 0.02);
    resetSmoother (smoothedSpan, 0.0f, 0.02);
    // Valve uses a 0.12 s ramp instead of 0.02 s, so the pre-delay read positions glide more
    // slowly when it changes.
    resetSmoother (smoothedValve, 0.0f, 0.12);
    resetSmoother (smoothedWidth, 0.5f, 0.02);
    resetSmoother (smoothedMix, 1.0f, 0.02);
    resetSmoother (smoothedDrive, 0.0f, 0.02);
    resetSmoother (smoothedDrift, 0.0f, 0.02);
    resetSmoother (smoothedFreeze, 0.0f, 0.05);

    // 180 ms is the longest pre-delay; at 48 kHz that is 8640 samples, held in a buffer of 8648.
    maxPreDelaySamples = rate * 180.0 / 1000.0;
    preDelayLength = (int) std::ceil (maxPreDelaySamples) + 8;
    preDelayBuffer.assign ((size_t) preDelayLength, 0.0f);
    preDelayWriteIndex = 0;

    // At least 2048 samples, otherwise 1.4 s of audio: 67200 samples per channel at 48 kHz.
    freezeLength = std::max ((int) (rate * 1.4), 2048);
    for (auto& b : freezeBuffer)
        b.assign ((size_t) freezeLength, 0.0f);
    freezeWriteIndex = 0;
    freezeReadPosition = 0.0f;
    frozen = false;

    // Starts the eight drift LFOs an eighth of a cycle apart, so the layers do not wander in step.
    for (int i = 0; i < numLayers; ++i)
        lfoPhase[(size_t) i] = (float) i / 8.0f;

    outputLevel = 0.0f;
    dcPrevInL = dcPrevInR = dcPrevOutL = dcPrevOutR = 0.0f;

    // A layer whose pitch ratio reaches or leaves 1 crossfades between its
    // shifter and its straight path over this many samples instead of jumping.
    straightFadeStep = 1.0f / (float) std::max (1, (int) (rate * straightFadeSeconds));

    // NaN compares unequal to everything, so the first process() call always recomputes gains,
    // ratios and mix gains.
    const auto unset = std::numeric_limits<float>::quiet_NaN();
    gainKeyLayers = gainKeyWidth = unset;
    ratioKeyDetune = ratioKeySpan = unset;
    ratiosSteady = false;
    mixKey = unset;
}

// Must run before renderLayers() or the ratio updates, which read and write only the lane arrays.
// laneBuffer points into each layer's vector, so it stays valid until the next prepare().
void LayerEngine::loadLaneState() noexcept
{
    for (int i = 0; i < numLayers; ++i)
    {
        auto& layer = layers[(size_t) i];
        lanePhase[i] = layer.phase;
        laneWindow[i] = layer.window;
        laneHalfWindow[i] = layer.window * 0.5f;
        laneSize[i] = layer.size;
        laneSizeF[i] = (float) layer.size;
        laneWriteIndex[i] = layer.writeIndex;
        laneRatio[i] = layer.ratio;
        laneStraightMix[i] = layer.straightMix;
        laneLfoPhase[i] = lfoPhase[(size_t) i];
        laneBuffer[i] = layer.buffer.data();
    }
}

// Writes back only the fields that processing changes; window, size and buffer are fixed by
// prepare().
void LayerEngine::storeLaneState() noexcept
{
    for (int i = 0; i < numLayers; ++i)
    {
        auto& layer = layers[(size_t) i];
        layer.phase = lanePhase[i];
        layer.writeIndex = laneWriteIndex[i];
        layer.ratio = laneRatio[i];
        layer.straightMix = laneStraightMix[i];
        lfoPhase[(size_t) i] = laneLfoPhase[i];
    }
}

// The layer count fades layers in one after another. With layerCount = 2.5 the gains are 1, 1 and
// 0.5, soundingLayers becomes 3 and the normalisation is 1/sqrt(2.5) ≈ 0.632.
void LayerEngine::updateLayerGains (float layerCount, float width) noexcept
{
    gainKeyLayers = layerCount;
    gainKeyWidth = width;

    float gainSum = 0.0f;
    soundingLayers = 0;
    for (int i = 0; i < numLayers; ++i)
    {
        const auto g = std::clamp (layerCount - (float) i, 0.0f, 1.0f);
        if (g > 0.0f)
        {
            const auto p = std::clamp (width * pan[i], -1.0f, 1.0f);
            // Equal-power pan maps p from -1..1 to an angle from 0 to pi/2. With width 1 and pan
            // -0.85 the angle is about 0.118, giving about 0.993 left and 0.118 right; pan 0 gives
            // 0.707 on each side.
            const auto a = (p + 1.0f) * 0.5f * halfPi;
            panGainL[i] = std::cos (a) * g;
            panGainR[i] = std::sin (a) * g;
            gainSum += g;
            soundingLayers = i + 1;
        }
        else
        {
            panGainL[i] = panGainR[i] = 0.0f;
        }
    }

    layerNormalisation = gainSum > 0.0f ? 1.0f / std::sqrt (gainSum) : 0.0f;
}

// Example: detune 1 and span 1 put layer 1 at -12 semitones minus 28 cents. That is -12.28 / 12
// octaves, a ratio of 2^-1.0233 ≈ 0.492.
void LayerEngine::updateSteadyRatios (float detune, float span) noexcept
{
    // Without drift the LFO term is zero and every ratio depends on detune and span alone.
    ratiosSteady = true;
    ratioKeyDetune = detune;
    ratioKeySpan = span;
    for (int i = 0; i < numLayers; ++i)
    {
        const auto cents = detune * detuneFactor[i] * 28.0f;
        laneRatio[i] = std::exp2 ((cents / 100.0f + span * interval[i]) / 12.0f);
    }
}

// Drift adds sin(2 * pi * lfoPhase) * driftCents to each layer's cents, so drift 1 swings each
// layer by ±22 cents. ratiosSteady is cleared so the steady ratios are recomputed once drift
// returns to zero.
void LayerEngine::updateDriftingRatios (float detune, float span, float driftCents) noexcept
{
    ratiosSteady = false;
    alignas (16) float argument[numLayers];
    alignas (16) float wander[numLayers];

#if HALCYNE_SSE2
    for (int i = 0; i < numLayers; i += 4)
        _mm_store_ps (argument + i, _mm_mul_ps (_mm_load_ps (laneLfoPhase + i), _mm_set1_ps (twoPi)));
    // argument is reused: first it holds the LFO angles for the sine, then the octave exponents
    // for exp2.
    LaneMath::sin8 (argument, wander);
    for (int i = 0; i < numLayers; i += 4)
    {
        const auto fixedCents = _mm_mul_ps (_mm_mul_ps (_mm_set1_ps (detune), _mm_load_ps (detuneFactor + i)), _mm_set1_ps (28.0f));
        const auto cents = _mm_add_ps (_mm_mul_ps (_mm_load_ps (wander + i), _mm_set1_ps (driftCents)), fixedCents);
        const auto semitones = _mm_add_ps (_mm_div_ps (cents, _mm_set1_ps (100.0f)), _mm_mul_ps (_mm_set1_ps (span), _mm_load_ps (interval + i)));
        _mm_store_ps (argument + i, _mm_div_ps (semitones, _mm_set1_ps (12.0f)));
    }
#else
    for (int i = 0; i < numLayers; ++i)
        argument[i] = laneLfoPhase[i] * twoPi;
    LaneMath::sin8 (argument, wander);
    for (int i = 0; i < numLayers; ++i)
    {
        const auto cents = wander[i] * driftCents + detune * detuneFactor[i] * 28.0f;
        argument[i] = (cents / 100.0f + span * interval[i]) / 12.0f;
    }
#endif
    LaneMath::exp28 (argument, laneRatio);
}

// Reads each layer's input from the pre-delay line, writes it into that layer's buffer, then reads
// it back through the pitch shifter. Each lane's write index advances once per call.
void LayerEngine::renderLayers (float valve, float* layerOut) noexcept
{
    // Valve 0.5 at 48 kHz puts layer 3's tap 4320 samples back.
    const auto preDelayOffset = (float) maxPreDelaySamples * valve;
    const auto* pre = preDelayBuffer.data();

#if HALCYNE_SSE2
    const auto zero = _mm_setzero_ps();
    const auto one = _mm_set1_ps (1.0f);
    const auto preLengthF = _mm_set1_ps ((float) preDelayLength);
    const auto preLength = _mm_set1_epi32 (preDelayLength);
    const auto preWriteF = _mm_set1_ps ((float) preDelayWriteIndex);
    const auto fadeStep = _mm_set1_ps (straightFadeStep);

    for (int base = 0; base < numLayers; base += 4)
    {
        // Pre-delay: linear read of the mono input history.
        auto rp = _mm_sub_ps (preWriteF, _mm_mul_ps (_mm_set1_ps (preDelayOffset), _mm_load_ps (preDelayTap + base)));
        // Same negative-position wrap and size guard as readCubic4, applied to the pre-delay line.
        rp = _mm_add_ps (rp, _mm_and_ps (_mm_cmplt_ps (rp, zero), preLengthF));
        auto k = _mm_cvttps_epi32 (rp);
        const auto frac = _mm_sub_ps (rp, _mm_cvtepi32_ps (k));
        k = _mm_sub_epi32 (k, _mm_and_si128 (_mm_cmpgt_epi32 (k, _mm_sub_epi32 (preLength, _mm_set1_epi32 (1))), preLength));

        alignas (16) int index[4];
        _mm_store_si128 (reinterpret_cast<__m128i*> (index), k);
        alignas (16) float a[4], b[4];
        for (int j = 0; j < 4; ++j)
        {
            // Linear interpolation needs the next sample, which wraps to 0 past the end of the
            // line.
            const auto k1 = index[j] + 1 == preDelayLength ? 0 : index[j] + 1;
            a[j] = pre[index[j]];
            b[j] = pre[k1];
        }
        const auto va = _mm_load_ps (a);
        const auto x = _mm_add_ps (_mm_mul_ps (_mm_sub_ps (_mm_load_ps (b), va), frac), va);

        alignas (16) float xs[4];
        _mm_store_ps (xs, x);
        for (int j = 0; j < 4; ++j)
            laneBuffer[base + j][laneWriteIndex[base + j]] = xs[j];

        const auto ratio = _mm_load_ps (laneRatio + base);
        // A ratio within 1e-4 of 1 counts as unshifted. The lane only rests (bypasses the shifter
        // and holds its phase) once the crossfade to the straight path is complete.
        const auto nearOne = _mm_cmplt_ps (absPs (_mm_sub_ps (one, ratio)), _mm_set1_ps (0.0001f));
        const auto mix = _mm_load_ps (laneStraightMix + base);
        const auto resting = _mm_and_ps (nearOne, _mm_cmpge_ps (mix, one));
        const auto size = _mm_load_si128 (reinterpret_cast<const __m128i*> (laneSize + base));

        auto y = x;
        // The shifter work is skipped only when all four lanes in the group rest. Otherwise
        // resting lanes are computed and then discarded by selectPs below.
        if (_mm_movemask_ps (resting) != 0xf)
        {
            // Pitch shifter: two taps half a window apart, each faded by its triangular weight.
            const auto phase = _mm_load_ps (lanePhase + base);
            const auto window = _mm_load_ps (laneWindow + base);
            const auto sizeF = _mm_load_ps (laneSizeF + base);
            const auto writeIndexF = _mm_cvtepi32_ps (_mm_load_si128 (reinterpret_cast<const __m128i*> (laneWriteIndex + base)));

            // Layers with no gain keep their phase and crossfade moving so they
            // sound right when they fade in, but nothing hears their taps.
            auto shifted = zero;
            // Whole groups of four: if soundingLayers is 5, lanes 4 to 7 all read their taps,
            // although only lane 4 is heard.
            if (base < soundingLayers)
            {
                // The two taps sit half a window apart, and their triangular weights always add up
                // to 1, so the sum is steady as each tap wraps around.
                auto p2 = _mm_add_ps (_mm_load_ps (laneHalfWindow + base), phase);
                p2 = _mm_sub_ps (p2, _mm_and_ps (_mm_cmpge_ps (p2, window), window));
                shifted = _mm_add_ps (
                    _mm_mul_ps (readCubic4 (laneBuffer + base, laneSize + base, size, sizeF, writeIndexF, p2), tapWeight (p2, window)),
                    _mm_mul_ps (readCubic4 (laneBuffer + base, laneSize + base, size, sizeF, writeIndexF, phase), tapWeight (phase, window)));
            }

            // Delay changes by 1 - ratio per sample. A ratio above 1 shortens the delay and raises
            // the pitch; for example, ratio 2 takes 1 sample off the delay each sample.
            auto advanced = _mm_add_ps (phase, _mm_sub_ps (one, ratio));
            advanced = _mm_sub_ps (advanced, _mm_and_ps (_mm_cmpge_ps (advanced, window), window));
            advanced = _mm_add_ps (advanced, _mm_and_ps (_mm_cmplt_ps (advanced, zero), window));

            // Moves the straight mix one step toward 1 while the ratio is near 1 and toward 0
            // otherwise. At 48 kHz the step is 1/240, so the fade lasts 5 ms.
            const auto newMix = selectPs (nearOne, _mm_min_ps (_mm_add_ps (mix, fadeStep), one), _mm_max_ps (_mm_sub_ps (mix, fadeStep), zero));
            const auto blended = _mm_add_ps (_mm_mul_ps (shifted, _mm_sub_ps (one, newMix)), _mm_mul_ps (x, newMix));

            y = selectPs (resting, x, blended);
            _mm_store_ps (lanePhase + base, selectPs (resting, phase, advanced));
            _mm_store_ps (laneStraightMix + base, newMix);
        }
        _mm_store_ps (layerOut + base, y);

        auto nextWrite = _mm_add_epi32 (_mm_load_si128 (reinterpret_cast<const __m128i*> (laneWriteIndex + base)), _mm_set1_epi32 (1));
        // Lanes whose index reaches their size wrap to 0 in the same step.
        nextWrite = _mm_andnot_si128 (_mm_cmpeq_epi32 (nextWrite, size), nextWrite);
        _mm_store_si128 (reinterpret_cast<__m128i*> (laneWriteIndex + base), nextWrite);
    }
#else
    // Scalar version of the same algorithm, one layer at a time, using PitchLayer::readCubic for
    // the taps.
    for (int i = 0; i < numLayers; ++i)
    {
        auto rp = (float) preDelayWriteIndex - preDelayOffset * preDelayTap[i];
        if (rp < 0.0f)
            rp += (float) preDelayLength;
        auto k = (int) rp;
        const auto frac = rp - (float) k;
        if (k >= preDelayLength)
            k -= preDelayLength;
        const auto k1 = k + 1 == preDelayLength ? 0 : k + 1;
        const auto x = (pre[k1] - pre[k]) * frac + pre[k];

        PitchLayer& layer = layers[(size_t) i];
        // Syncs the layer's write index before readCubic, which reads the layer's own fields, not
        // the lane arrays.
        layer.writeIndex = laneWriteIndex[i];
        layer.buffer[(size_t) layer.writeIndex] = x;

        const auto ratio = laneRatio[i];
        const auto nearOne = std::abs (1.0f - ratio) < 0.0001f;
        auto y = x;
        if (! (nearOne && laneStraightMix[i] >= 1.0f))
        {
            const auto window = laneWindow[i];
            auto& phase = lanePhase[i];
            auto shifted = 0.0f;
            if (i < soundingLayers)
            {
                auto p2 = window * 0.5f + phase;
                if (p2 >= window)
                    p2 -= window;
                shifted = layer.readCubic (p2) * (1.0f - std::abs (2.0f * p2 / window - 1.0f))
                        + layer.readCubic (phase) * (1.0f - std::abs (2.0f * phase / window - 1.0f));
            }
            phase += 1.0f - ratio;
            if (phase >= window)
                phase -= window;
            if (phase < 0.0f)
                phase += window;

            auto& mix = laneStraightMix[i];
            mix = nearOne ? std::min (mix + straightFadeStep, 1.0f) : std::max (mix - straightFadeStep, 0.0f);
            y = shifted * (1.0f - mix) + x * mix;
        }
        layerOut[i] = y;

        if (++laneWriteIndex[i] == laneSize[i])
            laneWriteIndex[i] = 0;
    }
#endif
}

// Processes every sample in four stages: smoothed parameters, layers, wet processing, output. Mono
// buffers read one channel and write only that channel.
void LayerEngine::process (juce::AudioBuffer<float>& buffer) noexcept
{
    const auto numSamples = buffer.getNumSamples();
    if (buffer.getNumChannels() == 0 || numSamples == 0)
        return;

    auto* left = buffer.getWritePointer (0);
    auto* right = buffer.getNumChannels() > 1 ? buffer.getWritePointer (1) : nullptr;

    // The LFO increment is cycles per sample: 0.15 Hz at 48 kHz is 3.125e-6 before the per-layer
    // factor.
    const auto lfoRate = (float) (lfoBaseHz / sampleRate);
    float lfoIncrement[numLayers];
    for (int i = 0; i < numLayers; ++i)
        lfoIncrement[i] = lfoRate * lfoRateFactor[i];
    const auto N = (float) freezeLength;
    double sumOfSquares = 0.0;

    loadLaneState();

    for (int n = 0; n < numSamples; ++n)
    {
        const auto layerCount = smoothedLayers.getNextValue();
        const auto detune = smoothedDetune.getNextValue();
        const auto span = smoothedSpan.getNextValue();
        const auto valve = smoothedValve.getNextValue();
        const auto width = smoothedWidth.getNextValue();
        const auto mix = smoothedMix.getNextValue();
        const auto drive = smoothedDrive.getNextValue();
        const auto drift = smoothedDrift.getNextValue();
        const auto f = smoothedFreeze.getNextValue();

        const auto inL = left[n];
        const auto inR = right != nullptr ? right[n] : inL;
        // The pre-delay input is the mid signal; renderLayers() reads it in the same sample, so a
        // zero-delay tap hears the current input.
        preDelayBuffer[(size_t) preDelayWriteIndex] = (inR + inL) * 0.5f;
        const auto driftCents = drift * 22.0f;

        if (layerCount != gainKeyLayers || width != gainKeyWidth)
            updateLayerGains (layerCount, width);

        // While drift is active the ratios change every sample. Otherwise they are recomputed only
        // when detune or span changes, or right after drift stops.
        if (driftCents != 0.0f)
            updateDriftingRatios (detune, span, driftCents);
        else if (! ratiosSteady || detune != ratioKeyDetune || span != ratioKeySpan)
            updateSteadyRatios (detune, span);

        alignas (16) float layerOut[numLayers];
        renderLayers (valve, layerOut);

        // Summed in layer order, the way a plain loop over the layers adds them.
        float wetL = 0.0f, wetR = 0.0f;
        for (int i = 0; i < soundingLayers; ++i)
        {
            wetL += panGainL[i] * layerOut[i];
            wetR += panGainR[i] * layerOut[i];
        }

        // The LFOs advance for every layer, silent or not, so a layer that fades in keeps its
        // phase offset.
        for (int i = 0; i < numLayers; ++i)
        {
            laneLfoPhase[i] += lfoIncrement[i];
            if (laneLfoPhase[i] >= 1.0f)
                laneLfoPhase[i] -= 1.0f;
        }

        // When no layer sounds, the normalisation is 0; the wet signal is zeroed directly instead.
        if (soundingLayers > 0)
        {
            wetL *= layerNormalisation;
            wetR *= layerNormalisation;
        }
        else
        {
            wetL = wetR = 0.0f;
        }

        // Blends toward tanh(k * wet) with k from 1 to 4. Drive 0.5 gives k = 2.5 and an even mix
        // of the clean and saturated signals.
        if (drive > 0.0001f)
        {
            const auto k = drive * 3.0f + 1.0f;
            float tanhL, tanhR;
            LaneMath::tanh2 (k * wetL, k * wetR, tanhL, tanhR);
            wetL += (tanhL - wetL) * drive;
            wetR += (tanhR - wetR) * drive;
        }

        // Below half the freeze value the wet signal keeps recording into the ring. Crossing half
        // stops recording and restarts the loop once; frozen stops this from happening again every
        // sample.
        if (f < 0.5f)
        {
            freezeBuffer[0][(size_t) freezeWriteIndex] = wetL;
            freezeBuffer[1][(size_t) freezeWriteIndex] = wetR;
            if (++freezeWriteIndex == freezeLength)
                freezeWriteIndex = 0;
            frozen = false;
        }
        else if (! frozen)
        {
            // The loop restarts at the start of the freeze buffers, not at the record position.
            freezeReadPosition = 0.0f;
            frozen = true;
        }

        // While the freeze smoother ramps over 50 ms, the loop is crossfaded in by f. Recording
        // stops only once f reaches 0.5.
        if (f > 0.0001f)
        {
            const auto q1 = freezeReadPosition;
            // Same two-tap scheme as the pitch shifter, with taps half the buffer apart and
            // triangular weights that add up to 1, so the loop seam is faded out.
            auto q2 = N * 0.5f + q1;
            if (q2 >= N)
                q2 -= N;
            const auto i1 = (int) q1;
            const auto i1Next = i1 + 1 == freezeLength ? 0 : i1 + 1;
            const auto i2 = (int) q2;
            const auto i2Next = i2 + 1 == freezeLength ? 0 : i2 + 1;
            const auto t1 = q1 - (float) i1;
            const auto t2 = q2 - (float) i2;
            const auto w1 = 1.0f - std::abs (2.0f * q1 / N - 1.0f);
            const auto w2 = 1.0f - std::abs (2.0f * q2 / N - 1.0f);
            const auto* fl = freezeBuffer[0].data();
            const auto* fr = freezeBuffer[1].data();
            const auto loopL = (fl[i1] + (fl[i1Next] - fl[i1]) * t1) * w1 + (fl[i2] + (fl[i2Next] - fl[i2]) * t2) * w2;
            const auto loopR = (fr[i1] + (fr[i1Next] - fr[i1]) * t1) * w1 + (fr[i2] + (fr[i2Next] - fr[i2]) * t2) * w2;
            wetL = f * loopL + (1.0f - f) * wetL;
            wetR = f * loopR + (1.0f - f) * wetR;
            freezeReadPosition += 1.0f;
            if (freezeReadPosition >= N)
                freezeReadPosition -= N;
        }

        // The level meter measures the wet signal after freeze, before the dry mix and the
        // clipper.
        sumOfSquares += (double) (wetR * wetR + wetL * wetL);

        // Equal-power dry/wet: mix 0.5 gives sin(pi/4) = cos(pi/4) ≈ 0.707 for each, and mix 1
        // gives only wet.
        if (mix != mixKey)
        {
            mixKey = mix;
            mixWetGain = std::sin (mix * halfPi);
            mixDryGain = std::cos (mix * halfPi);
        }
        const auto outL = mixWetGain * wetL + mixDryGain * inL;
        const auto outR = mixWetGain * wetR + mixDryGain * inR;

        // A one-pole DC blocker, y = x - xPrev + 0.9995 * yPrev, with its corner near 3.8 Hz at 48
        // kHz.
        const auto yL = (outL - dcPrevInL) + dcPrevOutL * 0.9995f;
        dcPrevInL = outL;
        dcPrevOutL = yL;
        const auto yR = (outR - dcPrevInR) + dcPrevOutR * 0.9995f;
        dcPrevInR = outR;
        dcPrevOutR = yR;

        left[n] = softClip (yL);
        if (right != nullptr)
            right[n] = softClip (yR);

        if (++preDelayWriteIndex == preDelayLength)
            preDelayWriteIndex = 0;
    }

    // Must run before the next block's loadLaneState(), or that block would start from stale
    // phases and write indices.
    storeLaneState();

    // std::max guards the division, although a block of zero samples has already returned.
    const auto rms = std::sqrt (sumOfSquares / (double) std::max (numSamples, 1));
    const auto level = std::clamp ((float) rms * 1.6f, 0.0f, 1.0f);
    const auto old = outputLevel.load();
    // Moves the meter a quarter of the way to the new block level on each block, so it rises and
    // falls over several blocks.
    outputLevel.store (old + (level - old) * 0.25f);
}
