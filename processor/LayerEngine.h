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

    /** Renders one block in place. Requires a prior prepare(). */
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
    bool frozen = false;
};
