#pragma once

#include <juce_graphics/juce_graphics.h>

/** The Lab skin's colours: the window fill and the glassware. The chamber's green
    also lights the falling drops, the main knob's glows, halos and drips. */
namespace LabPalette
{
    inline const juce::Colour background { 0xFF060606 }; // the whole window, under the skin image
    inline const juce::Colour yellow { 0xFFE8FF14 };     // detune tube, its glow, halo and drips
    inline const juce::Colour violet { 0xFF9A4CFF };     // span tube, its glow, halo and drips
    inline const juce::Colour orange { 0xFFFF9A2A };     // drive tube
    inline const juce::Colour blue { 0xFF2ADCFF };       // drift tube
    inline const juce::Colour green { 0xFF4DFF2A };      // chamber, drops, and the main, width and mix knobs' halos
}
