#pragma once

#include <juce_graphics/juce_graphics.h>

/** Colours of what both skins draw alike: the readouts, the preset bar, the panel
    controls and the tour card. */
namespace PanelPalette
{
    // Readouts and the preset bar.
    inline const juce::Colour lcdBody { 0xFF0A130A };
    inline const juce::Colour lcdGlow { 0xFF39FF14 }; // inner rim and unlit segments, always with an alpha
    inline const juce::Colour lcdLit { 0xFF86FF42 };
    inline const juce::Colour presetLit { 0xFF8DFF4A };

    // Panel controls. The lime accent is also every shape of the Studio overlay.
    inline const juce::Colour accent { 0xFFD6FF3A }; // layer cells and the animation toggle's label
    inline const juce::Colour freezeGlow { 0xFFFF2E14 };
    inline const juce::Colour ledOn { 0xFF39FF14 };
    inline const juce::Colour ledOff { 0xFF803020 };
    inline const juce::Colour optionsFace { 0x59060A08 };
    inline const juce::Colour optionsOutline { 0xFF5DFF2F };
    inline const juce::Colour optionsText { 0xFFD6FFCE };
    inline const juce::Colour updateDot { 0xFFFF9A2A };

    // The tour card.
    inline const juce::Colour tourAccent { 0xFFD82CFF }; // target rings, card outline and title
    inline const juce::Colour tourButton { 0xFF1A1F2E };
    inline const juce::Colour tourButtonOn { 0xFF2A3144 };
    inline const juce::Colour tourCard { 0xFF101521 };
    inline const juce::Colour tourBody { 0xFFE5E8F0 };
    inline const juce::Colour tourCounter { 0xFF9BA3B7 };
}
