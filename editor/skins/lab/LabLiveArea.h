#pragma once

#include <juce_graphics/juce_graphics.h>

class HalcyneAudioProcessorEditor;

/** Where a Lab frame can differ from its shaded background: the glassware, the drops,
    the readouts and preset bar drawn under the shade, and the visible child components,
    in whole editor pixels, each as its painter bounds it. False when g does not map
    editor pixels 1:1 to device pixels. */
bool findLabLiveArea (juce::Graphics& g, const HalcyneAudioProcessorEditor& editor, juce::RectangleList<int>& area);
