#pragma once

#include <vector>

/** One layer's pitch shifter: a circular history of the layer's input read by
    two crossfaded taps whose delay sweeps through a window. */
struct PitchLayer
{
    std::vector<float> buffer;
    int size = 0;
    int writeIndex = 0;
    float window = 2048.0f;
    float phase = 0.0f;
    float ratio = 1.0f;

    /** Weight of the unshifted path in the layer's output: 1 while the layer
        rests on it (pitch ratio at 1), 0 while only the shifter sounds, in
        between while the layer crossfades from one to the other. */
    float straightMix = 1.0f;

    /** The layer's signal `delay` samples behind the position last written,
        by 4-point Catmull-Rom interpolation. */
    float readCubic (float delay) const;
};
