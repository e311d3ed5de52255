#pragma once

#include "PitchLayer.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <vector>

/** Renders the wall of sound: up to eight pre-delayed, pitch-shifted, panned
    layers of the input, saturated, optionally frozen into a loop, blended with
    the dry signal and sent through a DC blocker and a soft clipper.

    prepare() runs on the message thread under the processor player's callback
    lock; process() runs on the audio thread and touches only memory sized in
    prepare(). */
class LayerEngine
{
public:
    static constexpr int numLayers = 8;

    LayerEngine();

    /** Sizes and clears every buffer for the sample rate and resets all state. */
    void prepare (double sampleRate);

    /** Renders one block in place. Requires a prior prepare(). Input samples
        that are not finite count as silence; the rest are limited to
        +-inputLimit. */
    void process (juce::AudioBuffer<float>& buffer) noexcept;

    using Smoother = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;

    std::array<PitchLayer, numLayers> layers;
    std::array<float, numLayers> lfoPhase {};

    Smoother smoothedLayers, smoothedDetune, smoothedSpan, smoothedValve, smoothedWidth,
        smoothedMix, smoothedDrive, smoothedDrift, smoothedFreeze;

    /** Output level from 0 to 1, written once per block on the audio thread and
        read by the editor's painting. */
    std::atomic<float> outputLevel { 0.0f };

    float dcPrevInL = 0.0f, dcPrevInR = 0.0f, dcPrevOutL = 0.0f, dcPrevOutR = 0.0f;
    double sampleRate = 44100.0;

    std::vector<float> preDelayBuffer;
    int preDelayLength = 0;
    int preDelayWriteIndex = 0;
    double maxPreDelaySamples = 0.0;

    std::array<std::vector<float>, 2> freezeBuffer;
    int freezeLength = 0;
    int freezeWriteIndex = 0;
    float freezeReadPosition = 0.0f;

    /** Set while the loop sounds (the smoothed freeze amount above zero, on
        the way in and out): recording pauses meanwhile. */
    bool frozen = false;

    /** The record position at which the loop last engaged: the loop plays the
        freeze buffers from here, `freezeReadPosition` samples on. */
    int freezeLoopStart = 0;

    /** The wet signal of the last moments while the loop sounds, left and
        right, in a ring of `resumeFadeLength` samples: where recording resumes,
        the end of the old recording fades into it. */
    std::array<std::vector<float>, 2> wetWhileFrozen;
    int resumeFadeLength = 0;
    int wetWhileFrozenIndex = 0;

    /** Samples of wet signal in the ring since the loop engaged, at most its length. */
    int wetWhileFrozenCount = 0;

    /** Input samples beyond this magnitude (60 dB above full scale) are
        limited to it on entry. */
    static constexpr float inputLimit = 1000.0f;

private:
    void updateLayerGains (float layerCount, float width) noexcept;
    void updateSteadyRatios (float detune, float span) noexcept;

    // One short run of samples on its way through the stages of renderChunk.
    struct Chunk;

    /** Renders one chunk of up to 32 samples through the stages below, in their order. */
    void renderChunk (float* left, float* right, int numSamples, double& sumOfSquares) noexcept;
    void followSmoothers (Chunk&) noexcept;
    void advanceLfos (Chunk&) noexcept;
    void computeRatios (Chunk&) noexcept;
    void followLayerGains (Chunk&) noexcept;
    static void sumToMono (Chunk&, const float* left, const float* right) noexcept;
    void renderLayers (const float* mono, const float* valve, const float* ratioRows, const int* sounding,
                       float* layerOut, int numSamples) noexcept;
    static void sumLayers (Chunk&) noexcept;
    static void applyDrive (Chunk&) noexcept;
    void applyFreeze (Chunk&) noexcept;
    void freezeSample (Chunk&, int sample) noexcept;
    void recordChunk (const Chunk&) noexcept;
    void resumeRecording() noexcept;
    void writeOutput (const Chunk&, int sample, float* left, float* right) noexcept;
    void loadLaneState() noexcept;
    void storeLaneState() noexcept;

    // Per-layer state as structure of arrays, one lane per layer, so the eight
    // layers run side by side; loaded from and stored back to `layers` around
    // each block.
    alignas (16) float lanePhase[numLayers] {};
    alignas (16) float laneWindow[numLayers] {};
    alignas (16) float laneHalfWindow[numLayers] {};
    alignas (16) float laneSizeF[numLayers] {};
    alignas (16) int laneSize[numLayers] {};
    alignas (16) int laneWriteIndex[numLayers] {};
    alignas (16) float laneRatio[numLayers] {};
    alignas (16) float laneStraightMix[numLayers] {};
    alignas (16) float laneLfoPhase[numLayers] {};
    float* laneBuffer[numLayers] {};

    // Values that only change when a smoothed parameter moves, cached with the
    // parameter values they were computed from.
    alignas (16) float panGainL[numLayers] {};
    alignas (16) float panGainR[numLayers] {};
    int soundingLayers = 0;
    float layerNormalisation = 0.0f;
    float gainKeyLayers = 0.0f, gainKeyWidth = 0.0f;
    alignas (16) float steadyRatio[numLayers] {};
    alignas (16) float lfoIncrement[numLayers] {};
    bool ratiosSteady = false;
    float ratioKeyDetune = 0.0f, ratioKeySpan = 0.0f;
    float mixKey = 0.0f, mixWetGain = 0.0f, mixDryGain = 0.0f;

    float straightFadeStep = 1.0f;
};
