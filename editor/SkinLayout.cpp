/*
 * Skin layout lookups by id, for component rectangles and knob geometry, plus loading a layout
 * from raw data and parsing a rectangle map.
 */
#include "SkinLayout.h"

// Skeleton.
juce::Rectangle<float> SkinLayout::findCompBounds (const juce::String&) const { return {}; }
KnobGeometry SkinLayout::findKnobGeometry (const juce::String&) const { return {}; }
void loadSkinLayout (SkinLayout&, const void*, int, const juce::String&) {}
void parseRectMap (const juce::var&, std::map<juce::String, juce::Rectangle<float>>&) {}
