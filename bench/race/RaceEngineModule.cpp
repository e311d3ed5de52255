// One build of the layer engine as a loadable module for the engine race.
#include "LayerEngine.h"
#include "RaceEngineApi.h"

#include <algorithm>
#include <new>

namespace
{
    LayerEngine& engineAt (void* memory) { return *static_cast<LayerEngine*> (memory); }

    void construct (void* memory) { new (memory) LayerEngine(); }
    void destroy (void* engine) { engineAt (engine).~LayerEngine(); }
    void prepare (void* engine, double sampleRate) { engineAt (engine).prepare (sampleRate); }

    void setTargets (void* engine, const float* t)
    {
        auto& e = engineAt (engine);
        e.smoothedLayers.setTargetValue (std::min (t[0], 8.0f));
        e.smoothedDetune.setTargetValue (t[1]);
        e.smoothedSpan.setTargetValue (t[2]);
        e.smoothedValve.setTargetValue (t[3]);
        e.smoothedWidth.setTargetValue (t[4]);
        e.smoothedMix.setTargetValue (t[5]);
        e.smoothedDrive.setTargetValue (t[6]);
        e.smoothedDrift.setTargetValue (t[7]);
        e.smoothedFreeze.setTargetValue (t[8]);
    }

    void process (void* engine, float* const* channels, int numChannels, int numSamples)
    {
        // Refers to the caller's channels; nothing is allocated.
        juce::AudioBuffer<float> buffer (channels, numChannels, numSamples);
        engineAt (engine).process (buffer);
    }

    const RaceEngineApi api { sizeof (LayerEngine), alignof (LayerEngine), construct, destroy, prepare, setTargets, process };
}

// The module holds no JUCE module code, only the engine's use of JUCE's headers;
// this is the one symbol those headers expect from juce_core.
juce::this_will_fail_to_link_if_some_of_your_compile_units_are_built_in_release_mode::
    this_will_fail_to_link_if_some_of_your_compile_units_are_built_in_release_mode() noexcept {}

extern "C" __attribute__ ((visibility ("default"))) const RaceEngineApi* halcyneRaceEngine()
{
    return &api;
}
