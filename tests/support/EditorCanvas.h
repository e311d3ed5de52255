#pragma once

#include "HalcyneAudioProcessorEditor.h"
#include "PixelProbe.h"

#include <gtest/gtest.h>

#include <functional>

/** A processor with its editor at the design size (1448 by 1086, scale 1), and
    helpers to set parameters and render the editor's drawing members into an image. */
class EditorCanvas : public ::testing::Test
{
protected:
    void SetUp() override { editor.setSize (1448, 1086); }

    void setParameter (const char* id, float value)
    {
        auto* parameter = processor.parameters.getParameter (id);
        ASSERT_NE (parameter, nullptr) << id;
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    /** A transparent image of the editor's size with whatever draw paints into it. */
    juce::Image render (const std::function<void (juce::Graphics&)>& draw)
    {
        auto canvas = PixelProbe::makeCanvas (editor.getWidth(), editor.getHeight());
        juce::Graphics g (canvas);
        draw (g);
        return canvas;
    }

    /** A design-space rectangle in the editor's current pixels. */
    juce::Rectangle<float> scaled (juce::Rectangle<float> design) const
    {
        const float sx = (float) editor.getWidth() / 1448.0f, sy = (float) editor.getHeight() / 1086.0f;
        return { design.getX() * sx, design.getY() * sy, design.getWidth() * sx, design.getHeight() * sy };
    }

    HalcyneAudioProcessor processor;
    HalcyneAudioProcessorEditor editor { processor };
};
