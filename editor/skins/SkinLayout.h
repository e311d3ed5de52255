#pragma once

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include <map>

/** A knob circle in design units (1448 by 1086 space). */
struct KnobGeometry
{
    float cx = 0.0f;
    float cy = 0.0f;
    float r = 0.0f;
};

/** One skin's knob circles and component rectangles, by id, in design units. */
struct SkinLayout
{
    std::map<juce::String, KnobGeometry> knobs;
    std::map<juce::String, juce::Rectangle<float>> comps;
    std::map<juce::String, juce::Rectangle<float>> images;

    /** The component rectangle stored under id, or (0, 0, 0, 0); never inserts. */
    juce::Rectangle<float> findCompBounds (const juce::String& id) const;
    /** The knob circle stored under id, or all zeros; never inserts. */
    KnobGeometry findKnobGeometry (const juce::String& id) const;
};

/** Adds the entry skinName of the JSON layout description at data to layout. */
void loadSkinLayout (SkinLayout& layout, const void* data, int size, const juce::String& skinName);

/** Reads a JSON object of {x, y, w, h} objects into rects; ignores anything that is no object. */
void parseRectMap (const juce::var& object, std::map<juce::String, juce::Rectangle<float>>& rects);
