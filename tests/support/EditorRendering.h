#pragma once

#include "EditorTestAccess.h"
#include "HalcyneAudioProcessor.h"
#include "HalcyneAudioProcessorEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

/** Helpers for tests that render the editor, or its painters, into images. */
namespace EditorRendering
{
    /** Sets a parameter to value in its own range, as the editor's own controls do. */
    inline void setParameter (HalcyneAudioProcessor& processor, const char* id, float value)
    {
        if (auto* parameter = processor.parameters.getParameter (id))
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    /** An editor of its own processor, with the tour hidden. */
    struct EditorUnderTest
    {
        HalcyneAudioProcessor processor;
        std::unique_ptr<HalcyneAudioProcessorEditor> editor;

        explicit EditorUnderTest (bool studio = false)
        {
            setParameter (processor, ParameterIds::studio, studio ? 1.0f : 0.0f);
            editor = std::make_unique<HalcyneAudioProcessorEditor> (processor);
            EditorTestAccess::tourOverlay (*editor).setVisible (false);
        }

        void set (const char* id, float value) { setParameter (processor, id, value); }
        float& animTime() { return EditorTestAccess::animTime (*editor); }

        /** The whole editor (background, children, overlay) as one frame. */
        juce::Image renderFrame (bool literal = false, juce::Image::PixelFormat format = juce::Image::RGB)
        {
            EditorTestAccess::setLiteralPainting (*editor, literal);
            juce::Image frame (format, editor->getWidth(), editor->getHeight(), true);
            juce::Graphics g (frame);
            editor->paintEntireComponent (g, true);
            return frame;
        }

        /** Only what paintOverChildren draws, on a transparent image, drawn from scratch
            (with its caches the editor lays part of the Lab shade down in paint already). */
        juce::Image renderOverlay()
        {
            EditorTestAccess::setLiteralPainting (*editor, true);
            juce::Image layer (juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true);
            juce::Graphics g (layer);
            editor->paintOverChildren (g);
            return layer;
        }
    };

    /** A pixel as stored (premultiplied); RGB pixels read as opaque. */
    inline juce::PixelARGB storedPixel (const juce::Image::BitmapData& pixels, int x, int y)
    {
        const auto* pointer = pixels.getPixelPointer (x, y);
        juce::PixelARGB result;
        if (pixels.pixelFormat == juce::Image::ARGB)
            result.set (*reinterpret_cast<const juce::PixelARGB*> (pointer));
        else if (pixels.pixelFormat == juce::Image::RGB)
            result.set (*reinterpret_cast<const juce::PixelRGB*> (pointer));
        else
            result.set (*reinterpret_cast<const juce::PixelAlpha*> (pointer));
        return result;
    }

    /** The largest difference of any channel of any stored pixel; -1 when the sizes differ. */
    inline int maxChannelDifference (const juce::Image& a, const juce::Image& b)
    {
        if (a.getBounds() != b.getBounds())
            return -1;

        int largest = 0;
        const juce::Image::BitmapData pa (a, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData pb (b, juce::Image::BitmapData::readOnly);
        for (int y = 0; y < a.getHeight(); ++y)
        {
            for (int x = 0; x < a.getWidth(); ++x)
            {
                const auto ca = storedPixel (pa, x, y);
                const auto cb = storedPixel (pb, x, y);
                largest = std::max ({ largest,
                                      std::abs ((int) ca.getAlpha() - (int) cb.getAlpha()),
                                      std::abs ((int) ca.getRed() - (int) cb.getRed()),
                                      std::abs ((int) ca.getGreen() - (int) cb.getGreen()),
                                      std::abs ((int) ca.getBlue() - (int) cb.getBlue()) });
            }
        }
        return largest;
    }

    /** True when every pixel of the image is fully transparent. */
    inline bool isFullyTransparent (const juce::Image& image)
    {
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (storedPixel (pixels, x, y).getAlpha() != 0)
                    return false;
        return true;
    }

    /** True when the two images have exactly the same pixels. */
    inline bool areIdentical (const juce::Image& a, const juce::Image& b)
    {
        return maxChannelDifference (a, b) == 0;
    }
}
