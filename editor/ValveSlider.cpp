/*
 * Rotary knob painting, with a separate path for the Studio style.
 */
#include "ValveSlider.h"

// Skeleton.
ValveSlider::ValveSlider() = default;
ValveSlider::~ValveSlider() = default;
void ValveSlider::paint (juce::Graphics&) {}
void ValveSlider::paintStudioKnob (juce::Graphics&) {}
