#pragma once

#include "LabFrameCache.h"
#include "SkinLayout.h"

#include <juce_graphics/juce_graphics.h>

class HalcyneAudioProcessorEditor;

/** The levels the Lab glows and halos follow: the main knob's intensity, detune and span. */
GlowLevels getLabGlowLevels (const HalcyneAudioProcessorEditor& editor);

/** The Lab glows around the tubes and the chamber and the halos around five knobs, at
    the given levels. With a cache each comes from its cached picture, and when parts is
    given only what lies in those parts (whole editor pixels) is drawn. */
void drawLabGlows (juce::Graphics& g, const SkinLayout& layout, juce::Point<int> editorSize, const GlowLevels& levels,
                   LabFrameCache* cache, const juce::RectangleList<int>* parts);
