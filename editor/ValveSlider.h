#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The editor's rotary knob: a rotated photographic face in the Lab skin, a
    vector knob with a glowing value arc in the Studio skin. */
class ValveSlider : public juce::Slider
{
public:
    ValveSlider();
    ~ValveSlider() override;

    void paint (juce::Graphics& g) override;

    bool studioStyle = false;
    juce::Image knobImage;

private:
    void paintStudioKnob (juce::Graphics& g);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ValveSlider)
};
