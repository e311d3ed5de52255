/*
 * Runs a stereo effect one sample at a time: the input's mono average feeds a pre-delay ring,
 * eight layers tap it at their own delays and shift its pitch, and the panned sum is driven,
 * optionally frozen into a loop, mixed with the dry input, DC-blocked and soft-clipped. prepare
 * must run first, since it sizes every ring for the sample rate and resets the nine smoothers
 * whose targets the caller sets between blocks. Ring indices, shifter and LFO phases, the freeze
 * loop and the DC filter carry across blocks.
 */
#include "LiteralLayerEngine.h"

#include <algorithm>
#include <cmath>

namespace
{
    // Per-layer tables: interval in semitones scaled by span, a multiple of 28 cents scaled by
    // detune, pan scaled by width, a fraction of the 180 ms pre-delay scaled by valve, and a
    // multiple of the 0.15 Hz LFO rate.
    constexpr float interval[] = { 0.0f, -12.0f, 0.0f, -24.0f, 12.0f, 0.0f, -12.0f, 24.0f };
    constexpr float detuneFactor[] = { 0.15f, -1.0f, 0.7f, -0.5f, 0.85f, -0.35f, 0.55f, -0.75f };
    constexpr float pan[] = { 0.0f, -0.85f, 0.85f, -0.45f, 0.45f, -0.65f, 0.65f, 0.2f };
    constexpr float preDelayTap[] = { 0.0f, 0.5f, 0.75f, 1.0f, 0.3f, 0.6f, 0.85f, 0.45f };
    constexpr float lfoRateFactor[] = { 0.6f, 0.68f, 0.76f, 0.84f, 0.92f, 1.0f, 1.08f, 1.16f };

    // Non-finite input counts as silence; finite input is limited to +-1000.
    float admit (float x)
    {
        if (! std::isfinite (x))
            return 0.0f;
        return std::clamp (x, -1000.0f, 1000.0f);
    }

    // Linear up to 0.7 in magnitude; beyond it a tanh curve scaled by 0.3 approaches 1, so an
    // input of 1.0 gives about 0.928.
    float softClip (float y)
    {
        if (y > 0.7f)
            return std::tanh ((y - 0.7f) / 0.3f) * 0.3f + 0.7f;
        if (y < -0.7f)
            return std::tanh ((y + 0.7f) / 0.3f) * 0.3f - 0.7f;
        return y;
    }
}

LiteralLayerEngine::LiteralLayerEngine() = default;

void LiteralLayerEngine::prepare (double rate)
{
    sampleRate = rate;

    for (int i = 0; i < numLayers; ++i)
    {
        auto& layer = layers[(size_t) i];
        // Windows grow from 80 ms for layer 0 to 178 ms for layer 7; at 48 kHz layer 0 gets 3840
        // samples, and the 256-sample floor applies only below 3.2 kHz.
        layer.window = (float) std::max ((i * 14 + 80) * rate / 1000.0, 256.0);
        layer.size = 2 * (int) std::ceil (layer.window) + 8;
        layer.buffer.assign ((size_t) layer.size, 0.0f);
        layer.writeIndex = 0;
        layer.phase = 0.0f;
        layer.straightMix = 1.0f;
    }

    const auto resetSmoother = [rate] (Smoother& s, float initial, double ramp)
    {
        s.reset (rate, ramp);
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

    maxPreDelaySamples = rate * 180.0 / 1000.0;
    preDelayLength = (int) std::ceil (maxPreDelaySamples) + 8;
    preDelayBuffer.assign ((size_t) preDelayLength, 0.0f);
    preDelayWriteIndex = 0;

    // The freeze ring holds 1.4 s, at least 2048 samples.
    freezeLength = std::max ((int) (rate * 1.4), 2048);
    for (auto& b : freezeBuffer)
        b.assign ((size_t) freezeLength, 0.0f);
    freezeWriteIndex = 0;
    freezeReadPosition = 0.0f;
    freezeLoopStart = 0;
    frozen = false;

    // The resume fade covers 10 ms, at least one sample and never more than the freeze ring.
    resumeFadeLength = std::min (std::max (1, (int) (rate * 0.01)), freezeLength);
    for (auto& b : wetWhileFrozen)
        b.assign ((size_t) resumeFadeLength, 0.0f);
    wetWhileFrozenIndex = 0;
    wetWhileFrozenCount = 0;

    // LFO phases start an eighth of a cycle apart, so the layers' drift does not move in step.
    for (int i = 0; i < numLayers; ++i)
        lfoPhase[(size_t) i] = (float) i / 8.0f;

    outputLevel = 0.0f;
    dcPrevInL = dcPrevInR = dcPrevOutL = dcPrevOutR = 0.0f;

    // A layer crosses between straight and shifted signal in 5 ms, 240 samples at 48 kHz.
    straightFadeStep = 1.0f / (float) std::max (1, (int) (rate * 0.005));
}

void LiteralLayerEngine::process (juce::AudioBuffer<float>& buffer) noexcept
{
    const auto numSamples = buffer.getNumSamples();
    if (buffer.getNumChannels() == 0 || numSamples == 0)
        return;

    auto* left = buffer.getWritePointer (0);
    auto* right = buffer.getNumChannels() > 1 ? buffer.getWritePointer (1) : nullptr;

    const auto rate = (float) (0.15 / sampleRate);
    float lfoIncrement[numLayers];
    for (int i = 0; i < numLayers; ++i)
        lfoIncrement[i] = rate * lfoRateFactor[i];
    const auto N = (float) freezeLength;
    double sumOfSquares = 0.0;

    for (int n = 0; n < numSamples; ++n)
    {
        const auto L = smoothedLayers.getNextValue();
        const auto detune = smoothedDetune.getNextValue();
        const auto span = smoothedSpan.getNextValue();
        const auto valve = smoothedValve.getNextValue();
        const auto width = smoothedWidth.getNextValue();
        const auto mix = smoothedMix.getNextValue();
        const auto drive = smoothedDrive.getNextValue();
        const auto drift = smoothedDrift.getNextValue();
        const auto f = smoothedFreeze.getNextValue();

        const auto inL = admit (left[n]);
        const auto inR = right != nullptr ? admit (right[n]) : inL;
        // Written before the layers read, so a layer with tap 0 hears the current sample.
        preDelayBuffer[(size_t) preDelayWriteIndex] = (inR + inL) * 0.5f;
        const auto driftCents = drift * 22.0f;
        float wetL = 0.0f, wetR = 0.0f, gainSum = 0.0f;

        for (int i = 0; i < numLayers; ++i)
        {
            auto& layer = layers[(size_t) i];

            // The read point lies valve times the layer's tap fraction of 180 ms behind the write
            // point: at 48 kHz with valve 1, layer 1 reads 4320 samples back.
            auto rp = (float) preDelayWriteIndex - (float) maxPreDelaySamples * valve * preDelayTap[i];
            while (rp < 0.0f)
                rp += (float) preDelayLength;
            auto k = (int) rp;
            const auto frac = rp - (float) k;
            if (k >= preDelayLength)
                k -= preDelayLength;
            auto k1 = k + 1;
            if (k1 == preDelayLength)
                k1 = 0;
            const auto x = (preDelayBuffer[(size_t) k1] - preDelayBuffer[(size_t) k]) * frac + preDelayBuffer[(size_t) k];

            // Cents come from a sine LFO of up to 22 cents times drift plus 28 cents times detune
            // and the layer's factor; span 1 on layer 3 adds -24 semitones, a ratio of 0.25.
            const auto cents = std::sin (lfoPhase[(size_t) i] * 6.2831855f) * driftCents + detune * detuneFactor[i] * 28.0f;
            layer.ratio = std::exp2 ((cents / 100.0f + span * interval[i]) / 12.0f);

            layer.buffer[(size_t) layer.writeIndex] = x;

            const auto nearOne = std::abs (1.0f - layer.ratio) < 0.0001f;
            float y;
            // The shifter is skipped only once the straight fade is complete; its phase then holds
            // where it stopped.
            if (nearOne && layer.straightMix >= 1.0f)
            {
                y = x;
            }
            else
            {
                auto p2 = layer.window * 0.5f + layer.phase;
                if (p2 >= layer.window)
                    p2 -= layer.window;
                // Two reads half a window apart, each weighted by a triangle that is zero at the
                // window's ends; the two weights always sum to 1.
                const auto shifted = layer.readCubic (p2) * (1.0f - std::abs (2.0f * p2 / layer.window - 1.0f))
                                   + layer.readCubic (layer.phase) * (1.0f - std::abs (2.0f * layer.phase / layer.window - 1.0f));
                // The phase moves by 1 - ratio per sample: an octave up, ratio 2, moves it back
                // one sample per step.
                layer.phase += 1.0f - layer.ratio;
                if (layer.phase >= layer.window)
                    layer.phase -= layer.window;
                if (layer.phase < 0.0f)
                    layer.phase += layer.window;

                layer.straightMix = nearOne ? std::min (layer.straightMix + straightFadeStep, 1.0f)
                                            : std::max (layer.straightMix - straightFadeStep, 0.0f);
                y = shifted * (1.0f - layer.straightMix) + x * layer.straightMix;
            }

            if (++layer.writeIndex == layer.size)
                layer.writeIndex = 0;

            // Layer i gets gain L - i clamped to 0..1: L = 2.5 gives layers 0 and 1 full gain,
            // layer 2 half, the rest none.
            const auto g = std::clamp (L - (float) i, 0.0f, 1.0f);
            if (g > 0.0f)
            {
                const auto p = std::clamp (width * pan[i], -1.0f, 1.0f);
                // Equal-power pan: p = 0 gives 0.707 on each side, p = -1 sends the layer fully
                // left.
                const auto a = (p + 1.0f) * 0.5f * 1.5707964f;
                wetL += std::cos (a) * g * y;
                wetR += std::sin (a) * g * y;
                gainSum += g;
            }
        }

        for (int i = 0; i < numLayers; ++i)
        {
            lfoPhase[(size_t) i] += lfoIncrement[i];
            if (lfoPhase[(size_t) i] >= 1.0f)
                lfoPhase[(size_t) i] -= 1.0f;
        }

        if (gainSum > 0.0f)
        {
            // Scaling by one over the square root of the summed gains: four full layers are scaled
            // by 0.5.
            const auto norm = 1.0f / std::sqrt (gainSum);
            wetL *= norm;
            wetR *= norm;
        }
        else
        {
            wetL = wetR = 0.0f;
        }

        if (drive > 0.0001f)
        {
            // Drive blends toward tanh(k x); at drive 1, k = 4 and the result is exactly tanh(4
            // x).
            const auto k = drive * 3.0f + 1.0f;
            wetL += (std::tanh (k * wetL) - wetL) * drive;
            wetR += (std::tanh (k * wetR) - wetR) * drive;
        }

        // A freeze value at or below 0.0001 records; above it the loop sounds, crossfaded in by
        // that value.
        if (f <= 0.0001f)
        {
            // Recording. Where it resumes after the loop, the samples before the
            // record position fade from the old recording into the wet signal
            // heard while the loop sounded (its last moments, as many as the ring
            // holds).
            if (frozen)
            {
                const auto fade = wetWhileFrozenCount;
                for (size_t ch = 0; ch < 2; ++ch)
                {
                    for (int k = 0; k < fade; ++k)
                    {
                        // The fade rewrites the samples just before the write point, oldest first,
                        // with weights (k + 1) / (fade + 1): for fade 3, 0.25, 0.5 and 0.75.
                        const auto at = (size_t) ((freezeWriteIndex - fade + k + freezeLength) % freezeLength);
                        const auto recent = wetWhileFrozen[ch][(size_t) ((wetWhileFrozenIndex - fade + k + resumeFadeLength) % resumeFadeLength)];
                        const auto weight = (float) (k + 1) / (float) (fade + 1);
                        freezeBuffer[ch][at] += (recent - freezeBuffer[ch][at]) * weight;
                    }
                }
            }
            freezeBuffer[0][(size_t) freezeWriteIndex] = wetL;
            freezeBuffer[1][(size_t) freezeWriteIndex] = wetR;
            if (++freezeWriteIndex == freezeLength)
                freezeWriteIndex = 0;
            frozen = false;
        }
        else
        {
            // The loop sounds: it engaged at the record position as it began to.
            if (! frozen)
            {
                // Once the ring has filled, the write point holds the oldest sample, so the loop
                // plays the ring in recording order.
                freezeLoopStart = freezeWriteIndex;
                freezeReadPosition = 0.0f;
                wetWhileFrozenCount = 0;
                frozen = true;
            }
            wetWhileFrozen[0][(size_t) wetWhileFrozenIndex] = wetL;
            wetWhileFrozen[1][(size_t) wetWhileFrozenIndex] = wetR;
            wetWhileFrozenIndex = (wetWhileFrozenIndex + 1) % resumeFadeLength;
            wetWhileFrozenCount = std::min (wetWhileFrozenCount + 1, resumeFadeLength);

            const auto q1 = freezeReadPosition;
            // A second read half a loop later, with triangle weights summing to 1, hides the jump
            // where the loop wraps.
            auto q2 = N * 0.5f + q1;
            if (q2 >= N)
                q2 -= N;
            const auto tap = [this] (int channel, float q)
            {
                const auto whole = (int) q;
                const auto i0 = (whole + freezeLoopStart) % freezeLength;
                const auto i1 = (i0 + 1) % freezeLength;
                const auto& b = freezeBuffer[(size_t) channel];
                return b[(size_t) i0] + (b[(size_t) i1] - b[(size_t) i0]) * (q - (float) whole);
            };
            const auto w1 = 1.0f - std::abs (2.0f * q1 / N - 1.0f);
            const auto w2 = 1.0f - std::abs (2.0f * q2 / N - 1.0f);
            const auto loopL = tap (0, q1) * w1 + tap (0, q2) * w2;
            const auto loopR = tap (1, q1) * w1 + tap (1, q2) * w2;
            wetL = f * loopL + (1.0f - f) * wetL;
            wetR = f * loopR + (1.0f - f) * wetR;
            freezeReadPosition += 1.0f;
            if (freezeReadPosition >= N)
                freezeReadPosition -= N;
        }

        sumOfSquares += (double) (wetR * wetR + wetL * wetL);

        // Equal-power dry/wet: mix 0 gives dry only, 1 wet only, 0.5 both at 0.707.
        const auto mixAngle = mix * 1.5707964f;
        const auto outL = std::sin (mixAngle) * wetL + std::cos (mixAngle) * inL;
        const auto outR = std::sin (mixAngle) * wetR + std::cos (mixAngle) * inR;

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

    const auto rms = std::sqrt (sumOfSquares / (double) std::max (numSamples, 1));
    // The wet RMS is scaled by 1.6 and capped at 1; outputLevel then moves a quarter of the way
    // toward it each block.
    const auto level = std::clamp ((float) rms * 1.6f, 0.0f, 1.0f);
    const auto old = outputLevel.load();
    outputLevel.store (old + (level - old) * 0.25f);
}
