#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>

/** Small helpers for tests that render into an image and look at its pixels. */
namespace PixelProbe
{
    /** A transparent ARGB image to draw into. */
    inline juce::Image makeCanvas (int width, int height)
    {
        return juce::Image (juce::Image::ARGB, width, height, true);
    }

    /** The (unpremultiplied) colour of the pixel that contains the point (x, y). */
    inline juce::Colour at (const juce::Image& image, float x, float y)
    {
        return image.getPixelAt ((int) std::floor (x), (int) std::floor (y));
    }

    inline bool isNear (juce::Colour actual, juce::Colour expected, int tolerance = 3)
    {
        return std::abs ((int) actual.getAlpha() - (int) expected.getAlpha()) <= tolerance
               && std::abs ((int) actual.getRed() - (int) expected.getRed()) <= tolerance
               && std::abs ((int) actual.getGreen() - (int) expected.getGreen()) <= tolerance
               && std::abs ((int) actual.getBlue() - (int) expected.getBlue()) <= tolerance;
    }

    using PixelTest = std::function<bool (juce::Colour)>;

    /** The smallest rectangle holding every pixel of the area that passes the test; empty when none does. */
    inline juce::Rectangle<int> boundsOf (const juce::Image& image, const PixelTest& test, juce::Rectangle<int> area = {})
    {
        if (area.isEmpty())
            area = image.getBounds();
        area = area.getIntersection (image.getBounds());

        int minX = area.getRight(), minY = area.getBottom(), maxX = -1, maxY = -1;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (test (image.getPixelAt (x, y)))
                {
                    minX = juce::jmin (minX, x);
                    maxX = juce::jmax (maxX, x);
                    minY = juce::jmin (minY, y);
                    maxY = juce::jmax (maxY, y);
                }

        if (maxX < 0)
            return {};
        return { minX, minY, maxX - minX + 1, maxY - minY + 1 };
    }

    /** How many pixels of the area pass the test. */
    inline int count (const juce::Image& image, const PixelTest& test, juce::Rectangle<int> area = {})
    {
        if (area.isEmpty())
            area = image.getBounds();
        area = area.getIntersection (image.getBounds());

        int n = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (test (image.getPixelAt (x, y)))
                    ++n;
        return n;
    }

    inline bool isVisible (juce::Colour c) { return c.getAlpha() > 0; }

    /** The largest difference of any channel between two images of the same size (256 when the sizes differ). */
    inline int maxDifference (const juce::Image& a, const juce::Image& b)
    {
        if (a.getBounds() != b.getBounds())
            return 256;

        int largest = 0;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
            {
                const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
                largest = juce::jmax (largest, std::abs ((int) p.getAlpha() - (int) q.getAlpha()));
                largest = juce::jmax (largest,
                                      std::abs ((int) p.getRed() - (int) q.getRed()),
                                      std::abs ((int) p.getGreen() - (int) q.getGreen()),
                                      std::abs ((int) p.getBlue() - (int) q.getBlue()));
            }
        return largest;
    }
}
