#pragma once

#include "PitchLayer.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <vector>

/** The layer engine written as plainly as possible, one layer and one sample
    at a time with the standard maths functions. It is the reference that the
    shipped, vectorised LayerEngine must follow sample for sample, and the
    baseline of the benchmarks. Same public state as LayerEngine. */
class LiteralLayerEngine
{
public:
    static constexpr int numLayers = 8;

    LiteralLayerEngine();

    void prepare (double sampleRate);
    void process (juce::AudioBuffer<float>& buffer) noexcept;

    using Smoother = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;

    std::array<PitchLayer, numLayers> layers;
    std::array<float, numLayers> lfoPhase {};

    Smoother smoothedLayers, smoothedDetune, smoothedSpan, smoothedValve, smoothedWidth,
        smoothedMix, smoothedDrive, smoothedDrift, smoothedFreeze;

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
    int freezeLoopStart = 0;

    std::array<std::vector<float>, 2> wetWhileFrozen;
    int resumeFadeLength = 0;
    int wetWhileFrozenIndex = 0;
    int wetWhileFrozenCount = 0;

private:
    float straightFadeStep = 1.0f;
};
