#pragma once

#include "FactoryPrograms.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

/** Helpers shared by the engine tests and benchmarks: they drive an engine's
    smoothers the way the processor does once per block. */
namespace EngineDrive
{
    /** Knob values in the order morbel, detune, span, valve, width, mix, drive, drift. */
    struct Settings
    {
        std::array<float, 8> knobs {};
        bool freeze = false;
    };

    inline Settings fromProgram (int index)
    {
        const auto& p = factoryPrograms[(size_t) index];
        return { p.knobValues, p.freeze };
    }

    /** Sets the nine smoother targets for the next block. */
    template <typename Engine>
    void setTargets (Engine& engine, const Settings& s)
    {
        engine.smoothedLayers.setTargetValue (std::min (s.knobs[0], 8.0f));
        engine.smoothedDetune.setTargetValue (s.knobs[1]);
        engine.smoothedSpan.setTargetValue (s.knobs[2]);
        engine.smoothedValve.setTargetValue (s.knobs[3]);
        engine.smoothedWidth.setTargetValue (s.knobs[4]);
        engine.smoothedMix.setTargetValue (s.knobs[5]);
        engine.smoothedDrive.setTargetValue (s.knobs[6]);
        engine.smoothedDrift.setTargetValue (s.knobs[7]);
        engine.smoothedFreeze.setTargetValue (s.freeze ? 1.0f : 0.0f);
    }

    /** Puts every smoother at its value at once, without a ramp. */
    template <typename Engine>
    void setValuesNow (Engine& engine, const Settings& s)
    {
        engine.smoothedLayers.setCurrentAndTargetValue (std::min (s.knobs[0], 8.0f));
        engine.smoothedDetune.setCurrentAndTargetValue (s.knobs[1]);
        engine.smoothedSpan.setCurrentAndTargetValue (s.knobs[2]);
        engine.smoothedValve.setCurrentAndTargetValue (s.knobs[3]);
        engine.smoothedWidth.setCurrentAndTargetValue (s.knobs[4]);
        engine.smoothedMix.setCurrentAndTargetValue (s.knobs[5]);
        engine.smoothedDrive.setCurrentAndTargetValue (s.knobs[6]);
        engine.smoothedDrift.setCurrentAndTargetValue (s.knobs[7]);
        engine.smoothedFreeze.setCurrentAndTargetValue (s.freeze ? 1.0f : 0.0f);
    }

    /** A fixed test signal: two detuned partials and a little noise, per channel. */
    inline void fillSignal (juce::AudioBuffer<float>& buffer, int64_t startSample, double sampleRate, juce::Random& random, float gain = 0.3f)
    {
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        {
            auto* d = buffer.getWritePointer (ch);
            for (int i = 0; i < buffer.getNumSamples(); ++i)
            {
                const auto t = (double) (startSample + i) / sampleRate;
                const auto v = std::sin (juce::MathConstants<double>::twoPi * (220.0 + 3.0 * ch) * t)
                             + 0.5 * std::sin (juce::MathConstants<double>::twoPi * 331.0 * t + ch)
                             + 0.2 * (random.nextDouble() * 2.0 - 1.0);
                d[i] = gain * (float) v;
            }
        }
    }
}
