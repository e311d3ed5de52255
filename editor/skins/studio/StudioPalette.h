#pragma once

#include "PanelPalette.h"

/** The Studio skin's colours: its overlay and its vector knobs. */
namespace StudioPalette
{
    inline const juce::Colour& accent = PanelPalette::accent; // visualiser bars and the level meter

    inline const juce::Colour knobBody { 0xFF0A0E06 };      // the disc
    inline const juce::Colour knobLime { 0xFFC6FF36 };      // ring, track, outer arc passes, pointer glow
    inline const juce::Colour knobHighlight { 0xFFEAFFB4 }; // inner arc pass, pointer dot
}
