#include "LayerEngine.h"

#include "LaneMath.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace
{
    constexpr int numLayers = LayerEngine::numLayers;

    // Per-layer tables: interval in semitones (scaled by span), detune factor,
    // pan position, pre-delay tap (share of the longest pre-delay) and LFO rate
    // factor. Each layer's shifter window is 80 + 14 * layer milliseconds.
    alignas (16) constexpr float interval[numLayers] = { 0.0f, -12.0f, 0.0f, -24.0f, 12.0f, 0.0f, -12.0f, 24.0f };
    alignas (16) constexpr float detuneFactor[numLayers] = { 0.15f, -1.0f, 0.7f, -0.5f, 0.85f, -0.35f, 0.55f, -0.75f };
    constexpr float pan[numLayers] = { 0.0f, -0.85f, 0.85f, -0.45f, 0.45f, -0.65f, 0.65f, 0.2f };
    alignas (16) constexpr float preDelayTap[numLayers] = { 0.0f, 0.5f, 0.75f, 1.0f, 0.3f, 0.6f, 0.85f, 0.45f };
    constexpr float lfoRateFactor[numLayers] = { 0.6f, 0.68f, 0.76f, 0.84f, 0.92f, 1.0f, 1.08f, 1.16f };

    constexpr int windowBaseMs = 80, windowStepMs = 14;
    constexpr double minWindowSamples = 256.0;
    constexpr double maxPreDelayMs = 180.0;
    constexpr double freezeSeconds = 1.4;
    constexpr int minFreezeLength = 2048;

    constexpr float lfoBaseHz = 0.15f;
    constexpr float halfPi = 1.5707964f;
    constexpr float twoPi = 6.2831855f;
    constexpr double straightFadeSeconds = 0.005;

    // Pitch: detune at 1 moves each layer by this many cents times its detune
    // factor; drift at 1 lets the LFOs swing each layer by this many cents.
    constexpr float maxDetuneCents = 28.0f;
    constexpr float maxDriftCents = 22.0f;

    // A layer whose pitch ratio lies this close to 1 counts as unshifted.
    constexpr float unityRatioTolerance = 0.0001f;

    // A drive or freeze amount at or below this is off.
    constexpr float offAmount = 0.0001f;

    // Full drive feeds the saturator 1 + driveBoost times the wet signal.
    constexpr float driveBoost = 3.0f;

    // Where recording resumes after the loop, the old recording fades into the
    // wet signal over this long.
    constexpr double resumeFadeSeconds = 0.01;

    // DC blocker y[n] = x[n] - x[n-1] + pole * y[n-1]: a corner near 4 Hz at 48 kHz.
    constexpr float dcBlockerPole = 0.9995f;

    // The soft clipper passes the signal up to the knee and bends what lies beyond
    // it into the remaining headroom, so the output stays within +-1.
    constexpr float softClipKnee = 0.7f;
    constexpr float softClipHeadroom = 1.0f - softClipKnee;

    // The level meter: the wet RMS scaled so that a full wall reads near the top,
    // then moved this share of the way towards each block's value.
    constexpr float meterScale = 1.6f;
    constexpr float meterFollow = 0.25f;

    // Samples whose parameter values, drift ratios and saturation are computed
    // together before the layers render them one by one.
    constexpr int chunkSize = 32;

    // What the engine takes from an input sample. A glitching interface or a broken
    // upstream stage can deliver NaN, infinities or absurd values; any of them
    // would lodge in the DC blocker's feedback or overflow a sum and silence the
    // effect for good. Non-finite samples count as silence, the rest are limited
    // far above full scale, where nothing downstream can overflow.
    inline float admitSample (float x) noexcept
    {
        return std::isfinite (x) ? std::clamp (x, -LayerEngine::inputLimit, LayerEngine::inputLimit) : 0.0f;
    }

    inline std::int32_t magnitudeBits (float x) noexcept
    {
        std::int32_t bits;
        std::memcpy (&bits, &x, sizeof (bits));
        return bits & 0x7fffffff;
    }

    // Admits a channel's samples in place. Nearly every block needs no change, so
    // a quick scan comes first. It compares the magnitudes' bit patterns, which
    // order like the magnitudes and put infinities and NaN above every finite
    // value, as integers: that the compiler runs over several samples at once.
    inline void admitSamples (float* samples, int numSamples) noexcept
    {
        const auto limitBits = magnitudeBits (LayerEngine::inputLimit);
        std::int32_t outside = 0;
        for (int n = 0; n < numSamples; ++n)
            outside |= magnitudeBits (samples[n]) > limitBits ? 1 : 0;

        if (outside != 0)
            for (int n = 0; n < numSamples; ++n)
                samples[n] = admitSample (samples[n]);
    }

    // One row of eight lanes copied whole; a fixed-size copy the compiler does in registers.
    inline void copyRow (const float* from, float* to) noexcept
    {
        std::memcpy (to, from, sizeof (float) * numLayers);
    }

    inline float softClip (float y) noexcept
    {
        if (y > softClipKnee)
            return std::tanh ((y - softClipKnee) / softClipHeadroom) * softClipHeadroom + softClipKnee;
        if (y < -softClipKnee)
            return std::tanh ((y + softClipKnee) / softClipHeadroom) * softClipHeadroom - softClipKnee;
        return y;
    }

#if HALCYNE_SSE2
    inline __m128 absPs (__m128 v) noexcept
    {
        return _mm_and_ps (v, _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff)));
    }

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
        _MM_TRANSPOSE4_PS (ym1, y0, y1, y2);

        const auto half = _mm_set1_ps (0.5f);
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
        layer.window = (float) std::max ((i * windowStepMs + windowBaseMs) * rate / 1000.0, minWindowSamples);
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
    resetSmoother (smoothedValve, 0.0f, 0.12);
    resetSmoother (smoothedWidth, 0.5f, 0.02);
    resetSmoother (smoothedMix, 1.0f, 0.02);
    resetSmoother (smoothedDrive, 0.0f, 0.02);
    resetSmoother (smoothedDrift, 0.0f, 0.02);
    resetSmoother (smoothedFreeze, 0.0f, 0.05);

    maxPreDelaySamples = rate * maxPreDelayMs / 1000.0;
    preDelayLength = (int) std::ceil (maxPreDelaySamples) + 8;
    preDelayBuffer.assign ((size_t) preDelayLength, 0.0f);
    preDelayWriteIndex = 0;

    freezeLength = std::max ((int) (rate * freezeSeconds), minFreezeLength);
    for (auto& b : freezeBuffer)
        b.assign ((size_t) freezeLength, 0.0f);
    freezeWriteIndex = 0;
    freezeReadPosition = 0.0f;
    freezeLoopStart = 0;
    frozen = false;

    resumeFadeLength = std::min (std::max (1, (int) (rate * resumeFadeSeconds)), freezeLength);
    for (auto& b : wetWhileFrozen)
        b.assign ((size_t) resumeFadeLength, 0.0f);
    wetWhileFrozenIndex = 0;
    wetWhileFrozenCount = 0;

    for (int i = 0; i < numLayers; ++i)
        lfoPhase[(size_t) i] = (float) i / 8.0f;

    outputLevel = 0.0f;
    dcPrevInL = dcPrevInR = dcPrevOutL = dcPrevOutR = 0.0f;

    // A layer whose pitch ratio reaches or leaves 1 crossfades between its
    // shifter and its straight path over this many samples instead of jumping.
    straightFadeStep = 1.0f / (float) std::max (1, (int) (rate * straightFadeSeconds));

    const auto unset = std::numeric_limits<float>::quiet_NaN();
    gainKeyLayers = gainKeyWidth = unset;
    ratioKeyDetune = ratioKeySpan = unset;
    ratiosSteady = false;
    mixKey = unset;
}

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

void LayerEngine::updateSteadyRatios (float detune, float span) noexcept
{
    // Without drift the LFO term is zero and every ratio depends on detune and span alone.
    ratiosSteady = true;
    ratioKeyDetune = detune;
    ratioKeySpan = span;
    for (int i = 0; i < numLayers; ++i)
    {
        const auto cents = detune * detuneFactor[i] * maxDetuneCents;
        steadyRatio[i] = std::exp2 ((cents / 100.0f + span * interval[i]) / 12.0f);
    }
}

void LayerEngine::renderLayers (const float* mono, const float* valve, const float* ratioRows, const int* sounding,
                                float* layerOut, int numSamples) noexcept
{
    auto* pre = preDelayBuffer.data();

#if HALCYNE_SSE2
    const auto zero = _mm_setzero_ps();
    const auto one = _mm_set1_ps (1.0f);
    const auto preLengthF = _mm_set1_ps ((float) preDelayLength);
    const auto preLength = _mm_set1_epi32 (preDelayLength);
    const auto fadeStep = _mm_set1_ps (straightFadeStep);

    // The lanes' phases and crossfades stay in registers through the chunk.
    __m128 phase[2] = { _mm_load_ps (lanePhase), _mm_load_ps (lanePhase + 4) };
    __m128 straightMix[2] = { _mm_load_ps (laneStraightMix), _mm_load_ps (laneStraightMix + 4) };

    for (int n = 0; n < numSamples; ++n)
    {
        // Written sample by sample, not ahead for the whole chunk: the longest
        // pre-delay reaches to within eight samples of the write position.
        pre[preDelayWriteIndex] = mono[n];
        const auto preDelayOffset = _mm_set1_ps ((float) maxPreDelaySamples * valve[n]);
        const auto preWriteF = _mm_set1_ps ((float) preDelayWriteIndex);
        const auto* ratios = ratioRows + n * numLayers;
        auto* out = layerOut + n * numLayers;

        for (int g = 0; g < 2; ++g)
        {
            const auto base = 4 * g;

            // Pre-delay: linear read of the mono input history. Without valve
            // every layer reads, whole, the sample just written.
            auto x = _mm_set1_ps (mono[n]);
            if (valve[n] != 0.0f)
            {
                auto rp = _mm_sub_ps (preWriteF, _mm_mul_ps (preDelayOffset, _mm_load_ps (preDelayTap + base)));
                rp = _mm_add_ps (rp, _mm_and_ps (_mm_cmplt_ps (rp, zero), preLengthF));
                auto k = _mm_cvttps_epi32 (rp);
                const auto frac = _mm_sub_ps (rp, _mm_cvtepi32_ps (k));
                k = _mm_sub_epi32 (k, _mm_and_si128 (_mm_cmpgt_epi32 (k, _mm_sub_epi32 (preLength, _mm_set1_epi32 (1))), preLength));

                alignas (16) int index[4];
                _mm_store_si128 (reinterpret_cast<__m128i*> (index), k);
                const auto next = [this] (int i) { return i + 1 == preDelayLength ? 0 : i + 1; };
                // Built from scalars in registers: assembling them in memory would stall
                // the vector load behind the narrower stores.
                const auto va = _mm_setr_ps (pre[index[0]], pre[index[1]], pre[index[2]], pre[index[3]]);
                const auto vb = _mm_setr_ps (pre[next (index[0])], pre[next (index[1])], pre[next (index[2])], pre[next (index[3])]);
                x = _mm_add_ps (_mm_mul_ps (_mm_sub_ps (vb, va), frac), va);
            }

            alignas (16) float xs[4];
            _mm_store_ps (xs, x);
            for (int j = 0; j < 4; ++j)
                laneBuffer[base + j][laneWriteIndex[base + j]] = xs[j];

            const auto ratio = _mm_load_ps (ratios + base);
            const auto nearOne = _mm_cmplt_ps (absPs (_mm_sub_ps (one, ratio)), _mm_set1_ps (unityRatioTolerance));
            const auto mix = straightMix[g];
            const auto resting = _mm_and_ps (nearOne, _mm_cmpge_ps (mix, one));
            const auto size = _mm_load_si128 (reinterpret_cast<const __m128i*> (laneSize + base));
            const auto writeIndex = _mm_load_si128 (reinterpret_cast<const __m128i*> (laneWriteIndex + base));

            auto y = x;
            if (_mm_movemask_ps (resting) != 0xf)
            {
                // Pitch shifter: two taps half a window apart, each faded by its triangular weight.
                const auto window = _mm_load_ps (laneWindow + base);

                // Layers with no gain keep their phase and crossfade moving so they
                // sound right when they fade in, but nothing hears their taps.
                auto shifted = zero;
                if (base < sounding[n])
                {
                    const auto sizeF = _mm_load_ps (laneSizeF + base);
                    const auto writeIndexF = _mm_cvtepi32_ps (writeIndex);
                    auto p2 = _mm_add_ps (_mm_load_ps (laneHalfWindow + base), phase[g]);
                    p2 = _mm_sub_ps (p2, _mm_and_ps (_mm_cmpge_ps (p2, window), window));
                    shifted = _mm_add_ps (
                        _mm_mul_ps (readCubic4 (laneBuffer + base, laneSize + base, size, sizeF, writeIndexF, p2), tapWeight (p2, window)),
                        _mm_mul_ps (readCubic4 (laneBuffer + base, laneSize + base, size, sizeF, writeIndexF, phase[g]), tapWeight (phase[g], window)));
                }

                auto advanced = _mm_add_ps (phase[g], _mm_sub_ps (one, ratio));
                advanced = _mm_sub_ps (advanced, _mm_and_ps (_mm_cmpge_ps (advanced, window), window));
                advanced = _mm_add_ps (advanced, _mm_and_ps (_mm_cmplt_ps (advanced, zero), window));

                const auto newMix = selectPs (nearOne, _mm_min_ps (_mm_add_ps (mix, fadeStep), one), _mm_max_ps (_mm_sub_ps (mix, fadeStep), zero));
                const auto blended = _mm_add_ps (_mm_mul_ps (shifted, _mm_sub_ps (one, newMix)), _mm_mul_ps (x, newMix));

                y = selectPs (resting, x, blended);
                phase[g] = selectPs (resting, phase[g], advanced);
                straightMix[g] = newMix;
            }
            _mm_store_ps (out + base, y);

            auto nextWrite = _mm_add_epi32 (writeIndex, _mm_set1_epi32 (1));
            nextWrite = _mm_andnot_si128 (_mm_cmpeq_epi32 (nextWrite, size), nextWrite);
            _mm_store_si128 (reinterpret_cast<__m128i*> (laneWriteIndex + base), nextWrite);
        }

        if (++preDelayWriteIndex == preDelayLength)
            preDelayWriteIndex = 0;
    }

    for (int g = 0; g < 2; ++g)
    {
        _mm_store_ps (lanePhase + 4 * g, phase[g]);
        _mm_store_ps (laneStraightMix + 4 * g, straightMix[g]);
    }
#else
    for (int n = 0; n < numSamples; ++n)
    {
        pre[preDelayWriteIndex] = mono[n];
        const auto preDelayOffset = (float) maxPreDelaySamples * valve[n];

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
            layer.writeIndex = laneWriteIndex[i];
            layer.buffer[(size_t) layer.writeIndex] = x;

            const auto ratio = ratioRows[n * numLayers + i];
            const auto nearOne = std::abs (1.0f - ratio) < unityRatioTolerance;
            auto y = x;
            if (! (nearOne && laneStraightMix[i] >= 1.0f))
            {
                const auto window = laneWindow[i];
                auto& phase = lanePhase[i];
                auto shifted = 0.0f;
                if (i < sounding[n])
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
            layerOut[n * numLayers + i] = y;

            if (++laneWriteIndex[i] == laneSize[i])
                laneWriteIndex[i] = 0;
        }

        if (++preDelayWriteIndex == preDelayLength)
            preDelayWriteIndex = 0;
    }
#endif
}

void LayerEngine::process (juce::AudioBuffer<float>& buffer) noexcept
{
    const auto numSamples = buffer.getNumSamples();
    if (buffer.getNumChannels() == 0 || numSamples == 0)
        return;

    auto* left = buffer.getWritePointer (0);
    auto* right = buffer.getNumChannels() > 1 ? buffer.getWritePointer (1) : nullptr;

    const auto lfoRate = (float) (lfoBaseHz / sampleRate);
    for (int i = 0; i < numLayers; ++i)
        lfoIncrement[i] = lfoRate * lfoRateFactor[i];
    double sumOfSquares = 0.0;

    // The one place where outside samples enter: past this every stage sees finite, bounded input.
    for (auto* channel : { left, right })
        if (channel != nullptr)
            admitSamples (channel, numSamples);

    loadLaneState();

    for (int start = 0; start < numSamples; start += chunkSize)
        renderChunk (left + start, right != nullptr ? right + start : nullptr, std::min (chunkSize, numSamples - start), sumOfSquares);

    storeLaneState();

    const auto rms = std::sqrt (sumOfSquares / (double) std::max (numSamples, 1));
    const auto level = std::clamp ((float) rms * meterScale, 0.0f, 1.0f);
    const auto old = outputLevel.load();
    outputLevel.store (old + (level - old) * meterFollow);
}

// One chunk's values on their way through the stages of renderChunk.
struct LayerEngine::Chunk
{
    int numSamples = 0;

    // The smoothed parameter values of each sample (drift already in cents).
    alignas (16) float layerCount[chunkSize], detune[chunkSize], span[chunkSize], valve[chunkSize], width[chunkSize],
        mix[chunkSize], drive[chunkSize], driftCents[chunkSize], freeze[chunkSize];

    // The LFO angles of the drifting samples, one row of layers per drifting sample.
    alignas (16) float driftArgument[chunkSize * numLayers];
    int numDrifting = 0;

    // Every layer's pitch ratio, one row of layers per sample.
    alignas (16) float ratioRows[chunkSize * numLayers];

    // Pan gains kept transposed (layer by layer) for the sums: a layer's gain for
    // a sample is at [layer * chunkSize + sample * gainStep]. While the layer
    // count and the width hold still through the chunk, gainStep is 0 and each
    // layer's row holds its one gain four times (one vector's worth).
    alignas (16) float gainL[numLayers * chunkSize], gainR[numLayers * chunkSize];
    int gainStep = 1;

    // The normalisation and the number of layers that sound, per sample.
    alignas (16) float normalisation[chunkSize];
    int sounding[chunkSize];

    alignas (16) float mono[chunkSize];
    alignas (16) float layerOut[chunkSize * numLayers];
    alignas (16) float wetL[chunkSize], wetR[chunkSize];
};

void LayerEngine::renderChunk (float* left, float* right, int numSamples, double& sumOfSquares) noexcept
{
    Chunk chunk;
    chunk.numSamples = numSamples;

    followSmoothers (chunk);
    advanceLfos (chunk);
    computeRatios (chunk);
    followLayerGains (chunk);
    sumToMono (chunk, left, right);
    renderLayers (chunk.mono, chunk.valve, chunk.ratioRows, chunk.sounding, chunk.layerOut, numSamples);
    sumLayers (chunk);
    applyDrive (chunk);
    applyFreeze (chunk);

    // The meter (the wet signal after freeze) and the output, sample by sample in one pass.
    for (int n = 0; n < numSamples; ++n)
    {
        sumOfSquares += (double) (chunk.wetR[n] * chunk.wetR[n] + chunk.wetL[n] * chunk.wetL[n]);
        writeOutput (chunk, n, left, right);
    }
}

void LayerEngine::followSmoothers (Chunk& chunk) noexcept
{
    const auto numSamples = chunk.numSamples;
    const auto follow = [numSamples] (Smoother& smoother, float* values)
    {
        if (smoother.isSmoothing())
            for (int n = 0; n < numSamples; ++n)
                values[n] = smoother.getNextValue();
        else
            std::fill (values, values + chunkSize, smoother.getTargetValue()); // the whole row: a fixed length, filled inline
    };
    follow (smoothedLayers, chunk.layerCount);
    follow (smoothedDetune, chunk.detune);
    follow (smoothedSpan, chunk.span);
    follow (smoothedValve, chunk.valve);
    follow (smoothedWidth, chunk.width);
    follow (smoothedMix, chunk.mix);
    follow (smoothedDrive, chunk.drive);
    follow (smoothedDrift, chunk.driftCents);
    follow (smoothedFreeze, chunk.freeze);
    for (int n = 0; n < numSamples; ++n)
        chunk.driftCents[n] *= maxDriftCents;
}

void LayerEngine::advanceLfos (Chunk& chunk) noexcept
{
    // The LFOs run ahead through the chunk, noting their angles where a sample drifts.
    auto* argument = chunk.driftArgument;
    int numDrifting = 0;

#if HALCYNE_SSE2
    auto lfoLo = _mm_load_ps (laneLfoPhase);
    auto lfoHi = _mm_load_ps (laneLfoPhase + 4);
    const auto one = _mm_set1_ps (1.0f);
    const auto twoPiV = _mm_set1_ps (twoPi);
    for (int n = 0; n < chunk.numSamples; ++n)
    {
        if (chunk.driftCents[n] != 0.0f)
        {
            _mm_store_ps (argument + numDrifting * numLayers, _mm_mul_ps (lfoLo, twoPiV));
            _mm_store_ps (argument + numDrifting * numLayers + 4, _mm_mul_ps (lfoHi, twoPiV));
            ++numDrifting;
        }
        lfoLo = _mm_add_ps (lfoLo, _mm_load_ps (lfoIncrement));
        lfoHi = _mm_add_ps (lfoHi, _mm_load_ps (lfoIncrement + 4));
        lfoLo = _mm_sub_ps (lfoLo, _mm_and_ps (_mm_cmpge_ps (lfoLo, one), one));
        lfoHi = _mm_sub_ps (lfoHi, _mm_and_ps (_mm_cmpge_ps (lfoHi, one), one));
    }
    _mm_store_ps (laneLfoPhase, lfoLo);
    _mm_store_ps (laneLfoPhase + 4, lfoHi);
#else
    for (int n = 0; n < chunk.numSamples; ++n)
    {
        if (chunk.driftCents[n] != 0.0f)
        {
            for (int i = 0; i < numLayers; ++i)
                argument[numDrifting * numLayers + i] = laneLfoPhase[i] * twoPi;
            ++numDrifting;
        }
        for (int i = 0; i < numLayers; ++i)
        {
            laneLfoPhase[i] += lfoIncrement[i];
            if (laneLfoPhase[i] >= 1.0f)
                laneLfoPhase[i] -= 1.0f;
        }
    }
#endif

    chunk.numDrifting = numDrifting;
}

void LayerEngine::computeRatios (Chunk& chunk) noexcept
{
    const auto numSamples = chunk.numSamples;
    const auto* driftCents = chunk.driftCents;
    auto* ratioRows = chunk.ratioRows;

    // Drifting samples: the ratios of all of them in two long batches.
    if (chunk.numDrifting > 0)
    {
        auto* driftArgument = chunk.driftArgument;
        const auto count = chunk.numDrifting * numLayers;
        alignas (16) float wander[chunkSize * numLayers];
        LaneMath::sinBatch (driftArgument, wander, count);

        for (int n = 0, row = 0; n < numSamples; ++n)
        {
            if (driftCents[n] == 0.0f)
                continue;
            const auto* w = wander + row * numLayers;
            auto* argument = driftArgument + row * numLayers;
            const auto detune = chunk.detune[n];
            const auto span = chunk.span[n];
#if HALCYNE_SSE2
            for (int i = 0; i < numLayers; i += 4)
            {
                const auto fixedCents = _mm_mul_ps (_mm_mul_ps (_mm_set1_ps (detune), _mm_load_ps (detuneFactor + i)), _mm_set1_ps (maxDetuneCents));
                const auto cents = _mm_add_ps (_mm_mul_ps (_mm_load_ps (w + i), _mm_set1_ps (driftCents[n])), fixedCents);
                const auto semitones = _mm_add_ps (_mm_div_ps (cents, _mm_set1_ps (100.0f)), _mm_mul_ps (_mm_set1_ps (span), _mm_load_ps (interval + i)));
                _mm_store_ps (argument + i, _mm_div_ps (semitones, _mm_set1_ps (12.0f)));
            }
#else
            for (int i = 0; i < numLayers; ++i)
            {
                const auto cents = w[i] * driftCents[n] + detune * detuneFactor[i] * maxDetuneCents;
                argument[i] = (cents / 100.0f + span * interval[i]) / 12.0f;
            }
#endif
            ++row;
        }

        // Where every sample drifts, each row of ratios is its sample's row.
        const auto everySampleDrifts = chunk.numDrifting == numSamples;
        alignas (16) float driftRatio[chunkSize * numLayers];
        LaneMath::exp2Batch (driftArgument, everySampleDrifts ? ratioRows : driftRatio, count);
        if (! everySampleDrifts)
        {
            for (int n = 0, row = 0; n < numSamples; ++n)
            {
                if (driftCents[n] != 0.0f)
                {
                    copyRow (driftRatio + row * numLayers, ratioRows + n * numLayers);
                    ++row;
                }
            }
        }
    }

    // Steady samples: ratios worked out again only when detune or span moves.
    for (int n = 0; n < numSamples; ++n)
    {
        if (driftCents[n] != 0.0f)
        {
            ratiosSteady = false;
        }
        else
        {
            if (! ratiosSteady || chunk.detune[n] != ratioKeyDetune || chunk.span[n] != ratioKeySpan)
                updateSteadyRatios (chunk.detune[n], chunk.span[n]);
            copyRow (steadyRatio, ratioRows + n * numLayers);
        }
    }
    copyRow (ratioRows + (numSamples - 1) * numLayers, laneRatio);
}

void LayerEngine::followLayerGains (Chunk& chunk) noexcept
{
    // Gains are worked out again only where the layer count or the width moves.
    const auto numSamples = chunk.numSamples;
    const auto* layerCount = chunk.layerCount;
    const auto* width = chunk.width;
    bool holdStill = true;
    for (int n = 1; n < numSamples; ++n)
        holdStill = holdStill && layerCount[n] == layerCount[0] && width[n] == width[0];

    if (holdStill)
    {
        if (layerCount[0] != gainKeyLayers || width[0] != gainKeyWidth)
            updateLayerGains (layerCount[0], width[0]);
        chunk.gainStep = 0;
        for (int i = 0; i < numLayers; ++i)
        {
            std::fill (chunk.gainL + i * chunkSize, chunk.gainL + i * chunkSize + 4, panGainL[i]);
            std::fill (chunk.gainR + i * chunkSize, chunk.gainR + i * chunkSize + 4, panGainR[i]);
        }
        // Whole rows: a fixed length, filled inline.
        std::fill (chunk.sounding, chunk.sounding + chunkSize, soundingLayers);
        std::fill (chunk.normalisation, chunk.normalisation + chunkSize, soundingLayers > 0 ? layerNormalisation : 0.0f);
        return;
    }

    chunk.gainStep = 1;
    for (int n = 0; n < numSamples; ++n)
    {
        if (layerCount[n] != gainKeyLayers || width[n] != gainKeyWidth)
            updateLayerGains (layerCount[n], width[n]);
        for (int i = 0; i < numLayers; ++i)
        {
            chunk.gainL[i * chunkSize + n] = panGainL[i];
            chunk.gainR[i * chunkSize + n] = panGainR[i];
        }
        chunk.sounding[n] = soundingLayers;
        chunk.normalisation[n] = soundingLayers > 0 ? layerNormalisation : 0.0f;
    }
}

void LayerEngine::sumToMono (Chunk& chunk, const float* left, const float* right) noexcept
{
    for (int n = 0; n < chunk.numSamples; ++n)
    {
        const auto inL = left[n];
        const auto inR = right != nullptr ? right[n] : inL;
        chunk.mono[n] = (inR + inL) * 0.5f;
    }
}

void LayerEngine::sumLayers (Chunk& chunk) noexcept
{
    // Each side summed in layer order, the way a plain loop over the layers adds
    // them; silent layers add an exact zero.
    const auto numSamples = chunk.numSamples;
    auto* layerOut = chunk.layerOut;
    auto* gainL = chunk.gainL;
    auto* gainR = chunk.gainR;
    const auto gainStep = chunk.gainStep;
    auto* normalisation = chunk.normalisation;

    const auto paddedSamples = (numSamples + 3) & ~3;
    for (int n = numSamples; n < paddedSamples; ++n)
    {
        std::fill (layerOut + n * numLayers, layerOut + (n + 1) * numLayers, 0.0f);
        if (gainStep != 0)
            for (int i = 0; i < numLayers; ++i)
                gainL[i * chunkSize + n] = gainR[i * chunkSize + n] = 0.0f;
        normalisation[n] = 0.0f;
    }
#if HALCYNE_SSE2
    for (int n = 0; n < paddedSamples; n += 4)
    {
        __m128 y[numLayers];
        for (int half = 0; half < numLayers; half += 4)
        {
            auto r0 = _mm_load_ps (layerOut + n * numLayers + half);
            auto r1 = _mm_load_ps (layerOut + (n + 1) * numLayers + half);
            auto r2 = _mm_load_ps (layerOut + (n + 2) * numLayers + half);
            auto r3 = _mm_load_ps (layerOut + (n + 3) * numLayers + half);
            _MM_TRANSPOSE4_PS (r0, r1, r2, r3);
            y[half] = r0;
            y[half + 1] = r1;
            y[half + 2] = r2;
            y[half + 3] = r3;
        }
        auto sumL = _mm_setzero_ps();
        auto sumR = _mm_setzero_ps();
        for (int i = 0; i < numLayers; ++i)
        {
            sumL = _mm_add_ps (sumL, _mm_mul_ps (_mm_load_ps (gainL + i * chunkSize + n * gainStep), y[i]));
            sumR = _mm_add_ps (sumR, _mm_mul_ps (_mm_load_ps (gainR + i * chunkSize + n * gainStep), y[i]));
        }
        const auto norm = _mm_load_ps (normalisation + n);
        _mm_store_ps (chunk.wetL + n, _mm_mul_ps (sumL, norm));
        _mm_store_ps (chunk.wetR + n, _mm_mul_ps (sumR, norm));
    }
#else
    for (int n = 0; n < numSamples; ++n)
    {
        float sumL = 0.0f, sumR = 0.0f;
        for (int i = 0; i < numLayers; ++i)
        {
            sumL += gainL[i * chunkSize + n * gainStep] * layerOut[n * numLayers + i];
            sumR += gainR[i * chunkSize + n * gainStep] * layerOut[n * numLayers + i];
        }
        chunk.wetL[n] = sumL * normalisation[n];
        chunk.wetR[n] = sumR * normalisation[n];
    }
#endif
}

void LayerEngine::applyDrive (Chunk& chunk) noexcept
{
    // tanh of the whole chunk at once, applied where the drive is on.
    const auto numSamples = chunk.numSamples;
    const auto* drive = chunk.drive;
    if (std::none_of (drive, drive + numSamples, [] (float d) { return d > offAmount; }))
        return;

    auto* wetL = chunk.wetL;
    auto* wetR = chunk.wetR;
    alignas (16) float driven[2 * chunkSize];
    alignas (16) float saturated[2 * chunkSize];
    const auto count = (2 * numSamples + 3) & ~3;
    std::fill (driven + count - 4, driven + count, 0.0f); // the last vector's padding
    for (int n = 0; n < numSamples; ++n)
    {
        const auto k = drive[n] * driveBoost + 1.0f;
        driven[2 * n] = k * wetL[n];
        driven[2 * n + 1] = k * wetR[n];
    }
    LaneMath::tanhBatch (driven, saturated, count);

    for (int n = 0; n < numSamples; ++n)
    {
        if (drive[n] > offAmount)
        {
            wetL[n] += (saturated[2 * n] - wetL[n]) * drive[n];
            wetR[n] += (saturated[2 * n + 1] - wetR[n]) * drive[n];
        }
    }
}

forcedinline void LayerEngine::freezeSample (Chunk& chunk, int n) noexcept
{
    const auto f = chunk.freeze[n];
    auto& wL = chunk.wetL[n];
    auto& wR = chunk.wetR[n];

    if (f <= offAmount)
    {
        // The loop is silent: record.
        if (frozen)
            resumeRecording();
        freezeBuffer[0][(size_t) freezeWriteIndex] = wL;
        freezeBuffer[1][(size_t) freezeWriteIndex] = wR;
        if (++freezeWriteIndex == freezeLength)
            freezeWriteIndex = 0;
        frozen = false;
        return;
    }

    if (! frozen)
    {
        // The loop engages as it starts to sound, never while it is heard, and
        // starts where the recording stopped: the seam between the newest and
        // the oldest recorded sample falls where both taps' weights are zero.
        freezeLoopStart = freezeWriteIndex;
        freezeReadPosition = 0.0f;
        wetWhileFrozenCount = 0;
        frozen = true;
    }

    wetWhileFrozen[0][(size_t) wetWhileFrozenIndex] = wL;
    wetWhileFrozen[1][(size_t) wetWhileFrozenIndex] = wR;
    if (++wetWhileFrozenIndex == resumeFadeLength)
        wetWhileFrozenIndex = 0;
    wetWhileFrozenCount = std::min (wetWhileFrozenCount + 1, resumeFadeLength);

    // Two taps half a loop apart, each read linearly and faded by its
    // triangular weight over the loop.
    const auto N = (float) freezeLength;
    const auto wrap = [this] (int i) { return i >= freezeLength ? i - freezeLength : i; };
    const auto q1 = freezeReadPosition;
    auto q2 = N * 0.5f + q1;
    if (q2 >= N)
        q2 -= N;
    const auto t1 = q1 - (float) (int) q1;
    const auto t2 = q2 - (float) (int) q2;
    const auto i1 = wrap ((int) q1 + freezeLoopStart);
    const auto i1Next = wrap (i1 + 1);
    const auto i2 = wrap ((int) q2 + freezeLoopStart);
    const auto i2Next = wrap (i2 + 1);
    const auto w1 = 1.0f - std::abs (2.0f * q1 / N - 1.0f);
    const auto w2 = 1.0f - std::abs (2.0f * q2 / N - 1.0f);
    const auto loop = [&] (const float* b) { return (b[i1] + (b[i1Next] - b[i1]) * t1) * w1 + (b[i2] + (b[i2Next] - b[i2]) * t2) * w2; };
    wL = f * loop (freezeBuffer[0].data()) + (1.0f - f) * wL;
    wR = f * loop (freezeBuffer[1].data()) + (1.0f - f) * wR;
    freezeReadPosition += 1.0f;
    if (freezeReadPosition >= N)
        freezeReadPosition -= N;
}

void LayerEngine::applyFreeze (Chunk& chunk) noexcept
{
    // Nearly always the loop is silent through the whole chunk and the wet
    // signal is only recorded.
    if (! frozen && std::all_of (chunk.freeze, chunk.freeze + chunk.numSamples, [] (float f) { return f <= offAmount; }))
    {
        recordChunk (chunk);
        return;
    }

    for (int n = 0; n < chunk.numSamples; ++n)
        freezeSample (chunk, n);
}

void LayerEngine::recordChunk (const Chunk& chunk) noexcept
{
    const auto numSamples = chunk.numSamples;
    const auto untilWrap = std::min (numSamples, freezeLength - freezeWriteIndex);
    for (size_t ch = 0; ch < 2; ++ch)
    {
        const auto* wet = ch == 0 ? chunk.wetL : chunk.wetR;
        auto* recording = freezeBuffer[ch].data();
        if (untilWrap == chunkSize)
        {
            std::memcpy (recording + freezeWriteIndex, wet, sizeof (float) * chunkSize); // a fixed length, copied inline
        }
        else
        {
            std::copy (wet, wet + untilWrap, recording + freezeWriteIndex);
            std::copy (wet + untilWrap, wet + numSamples, recording);
        }
    }
    freezeWriteIndex = untilWrap < numSamples ? numSamples - untilWrap : freezeWriteIndex + numSamples;
    if (freezeWriteIndex == freezeLength)
        freezeWriteIndex = 0;
}

void LayerEngine::resumeRecording() noexcept
{
    // Recording goes on where it stopped, with what the wet signal is now. So that
    // a loop engaged later never holds the old and the new recording joined hard,
    // the samples just before the record position fade from the old recording
    // into the wet signal of the last moments, which runs on into what is
    // recorded next. (A loop sounds for most of a freeze ramp, far longer than
    // the ring; were it shorter, the fade would be as short.)
    const auto fade = wetWhileFrozenCount;
    for (size_t ch = 0; ch < 2; ++ch)
    {
        auto* recording = freezeBuffer[ch].data();
        const auto* recent = wetWhileFrozen[ch].data();
        auto at = freezeWriteIndex - fade;
        if (at < 0)
            at += freezeLength;
        auto from = wetWhileFrozenIndex - fade;
        if (from < 0)
            from += resumeFadeLength;
        for (int k = 0; k < fade; ++k)
        {
            const auto weight = (float) (k + 1) / (float) (fade + 1);
            recording[at] += (recent[from] - recording[at]) * weight;
            if (++at == freezeLength)
                at = 0;
            if (++from == resumeFadeLength)
                from = 0;
        }
    }
}

void LayerEngine::writeOutput (const Chunk& chunk, int n, float* left, float* right) noexcept
{
    // Equal-power mix with the dry input, then the DC blocker and the soft clipper.
    if (chunk.mix[n] != mixKey)
    {
        mixKey = chunk.mix[n];
        mixWetGain = std::sin (mixKey * halfPi);
        mixDryGain = std::cos (mixKey * halfPi);
    }
    const auto inL = left[n];
    const auto inR = right != nullptr ? right[n] : inL;
    const auto outL = mixWetGain * chunk.wetL[n] + mixDryGain * inL;
    const auto outR = mixWetGain * chunk.wetR[n] + mixDryGain * inR;

    const auto yL = (outL - dcPrevInL) + dcPrevOutL * dcBlockerPole;
    dcPrevInL = outL;
    dcPrevOutL = yL;
    const auto yR = (outR - dcPrevInR) + dcPrevOutR * dcBlockerPole;
    dcPrevInR = outR;
    dcPrevOutR = yR;

    left[n] = softClip (yL);
    if (right != nullptr)
        right[n] = softClip (yR);
}
