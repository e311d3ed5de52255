#pragma once

#include "FactoryPrograms.h"
#include "SmootherTargets.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

/** Helpers shared by the engine tests and benchmarks: they drive an engine's
    smoothers the way the processor does once per block. */
namespace EngineDrive
{
    /** Knob values in the order morbel, detune, span, valve, width, mix, drive, drift. */
    using Settings = EngineSettings;

    inline Settings fromProgram (int index)
    {
        const auto& p = factoryPrograms[(size_t) index];
        return { p.knobValues, p.freeze };
    }

    /** Sets the nine smoother targets for the next block. */
    template <typename Engine>
    void setTargets (Engine& engine, const Settings& s)
    {
        forEachSmootherTarget (engine, s, [] (auto& smoother, float target) { smoother.setTargetValue (target); });
    }

    /** Puts every smoother at its value at once, without a ramp. */
    template <typename Engine>
    void setValuesNow (Engine& engine, const Settings& s)
    {
        forEachSmootherTarget (engine, s, [] (auto& smoother, float target) { smoother.setCurrentAndTargetValue (target); });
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
