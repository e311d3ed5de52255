#pragma once

#include <algorithm>
#include <array>

/** What the layer engine's smoothers follow: the eight knob values in their own
    ranges, in the order of knobParameterIds, and the freeze switch. */
struct EngineSettings
{
    std::array<float, 8> knobs {};
    bool freeze = false;
};

/** Calls apply (smoother, target) for each of the engine's nine smoothers, in the
    engine's order, with the target the settings give it: the layer count limited to
    8, the other knobs as they are, and freeze as 1 or 0. Any engine with the same
    smoothers will do, so the tests' reference engine is driven by the same mapping. */
template <typename Engine, typename Apply>
void forEachSmootherTarget (Engine& engine, const EngineSettings& settings, Apply&& apply)
{
    const auto& knobs = settings.knobs;
    apply (engine.smoothedLayers, std::min (knobs[0], 8.0f));
    apply (engine.smoothedDetune, knobs[1]);
    apply (engine.smoothedSpan, knobs[2]);
    apply (engine.smoothedValve, knobs[3]);
    apply (engine.smoothedWidth, knobs[4]);
    apply (engine.smoothedMix, knobs[5]);
    apply (engine.smoothedDrive, knobs[6]);
    apply (engine.smoothedDrift, knobs[7]);
    apply (engine.smoothedFreeze, settings.freeze ? 1.0f : 0.0f);
}
