#include "PanelFonts.h"

namespace PanelFonts
{
    namespace
    {
        constexpr float labelKerning = 0.12f;
        const char* const symbolFaceName = "DejaVu Sans";

        bool isSymbolFaceInstalled()
        {
            static const bool installed = juce::Font::findAllTypefaceNames().contains (symbolFaceName);
            return installed;
        }
    }

    juce::Font makeLabelFont (float height, int styleFlags)
    {
        return juce::Font (height, styleFlags).withExtraKerningFactor (labelKerning);
    }

    juce::Font makeOptionsFont (float height)
    {
        if (! isSymbolFaceInstalled())
            return makeLabelFont (height, juce::Font::bold);

        return juce::Font (symbolFaceName, height, juce::Font::bold).withExtraKerningFactor (labelKerning);
    }
}
