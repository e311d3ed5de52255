#pragma once

#include "SkinLayout.h"

#include <juce_graphics/juce_graphics.h>

class HalcyneAudioProcessorEditor;

/** The Lab skin's shading over the whole window: a vignette that darkens the corners
    and soft shadows under five knobs. It depends only on the layout and the size. */
void drawLabShade (juce::Graphics& g, const SkinLayout& layout, int width, int height);

/** Where a Lab frame can differ from its shaded background: the glassware, the drops,
    the readouts and preset bar drawn under the shade, and the visible child components,
    in whole editor pixels. False when a part cannot be bounded (a readout missing from
    the layout) or g does not map editor pixels 1:1 to device pixels. */
bool findLabLiveArea (juce::Graphics& g, const HalcyneAudioProcessorEditor& editor, juce::RectangleList<int>& area);
