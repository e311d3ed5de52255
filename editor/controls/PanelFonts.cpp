#include "PanelFonts.h"

namespace PanelFonts
{
    namespace
    {
        constexpr float labelKerning = 0.12f;

        /** Faces known to hold the gear and the triangle, best first. Every Windows since 7
            has Segoe UI Symbol; Linux gets DejaVu Sans with the app's dependencies, and
            Wine offers the host's fonts. */
        const juce::StringArray& symbolFaceCandidates()
        {
           #if JUCE_WINDOWS
            static const juce::StringArray candidates { "Segoe UI Symbol", "DejaVu Sans" };
           #else
            static const juce::StringArray candidates { "DejaVu Sans" };
           #endif
            return candidates;
        }

        /** The first candidate that is installed, or an empty string. */
        const juce::String& installedSymbolFace()
        {
            static const juce::String face = []
            {
                const auto installed = juce::Font::findAllTypefaceNames();

                for (const auto& candidate : symbolFaceCandidates())
                    if (installed.contains (candidate))
                        return candidate;

                return juce::String();
            }();
            return face;
        }
    }

    juce::Font makeLabelFont (float height, int styleFlags)
    {
        return juce::Font (height, styleFlags).withExtraKerningFactor (labelKerning);
    }

    juce::Font makeOptionsFont (float height)
    {
        const auto& face = installedSymbolFace();

        if (face.isEmpty())
            return makeLabelFont (height, juce::Font::bold);

        return juce::Font (face, height, juce::Font::bold).withExtraKerningFactor (labelKerning);
    }
}
