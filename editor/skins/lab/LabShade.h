#pragma once

#include "PaintCaches.h"
#include "SkinLayout.h"

#include <juce_graphics/juce_graphics.h>

class HalcyneAudioProcessorEditor;

/** The Lab skin's shading over the whole window: a vignette that darkens the corners
    and soft shadows under five knobs. It depends only on the layout and the size. */
void drawLabShade (juce::Graphics& g, const SkinLayout& layout, int width, int height);

/** The levels the Lab glows and halos follow: the main knob's intensity, detune and span. */
PictureLevels getLabGlowLevels (const HalcyneAudioProcessorEditor& editor);

/** The Lab glows around the tubes and the chamber and the halos around five knobs, at
    the given levels. With caches each comes from its cached picture, and when parts is
    given only what lies in those parts (whole editor pixels) is drawn. */
void drawLabGlows (juce::Graphics& g, const SkinLayout& layout, juce::Point<int> editorSize, const PictureLevels& levels,
                   EditorPaintCaches* caches, const juce::RectangleList<int>* parts);

/** Everything the preset bar can draw lies within this area (editor pixels): its
    name and the name's shadow, and the arrows, which sit lower than the bar's centre. */
juce::Rectangle<float> getPresetBarPaintArea (const HalcyneAudioProcessorEditor& editor);

/** Where the Lab skin's falling drops start (editor pixels): just below the main knob. */
juce::Point<float> getLabDropsOrigin (const SkinLayout& layout, int width, int height);

/** Where a Lab frame can differ from its shaded background: the glassware, the drops,
    the readouts and preset bar drawn under the shade, and the visible child components,
    in whole editor pixels. False when a part cannot be bounded (a readout missing from
    the layout) or g does not map editor pixels 1:1 to device pixels. */
bool findLabLiveArea (juce::Graphics& g, const HalcyneAudioProcessorEditor& editor, juce::RectangleList<int>& area);
