#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/** One step of the onboarding tour; an empty target frames nothing. */
struct TourStep
{
    juce::String title;
    juce::String body;
    juce::Rectangle<int> target;
};

/** The onboarding tour: dims the editor, rings one control and explains it on a card. */
class TourOverlay : public juce::Component
{
public:
    TourOverlay();
    ~TourOverlay() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    void setSteps (std::vector<TourStep> newSteps);
    void start();
    void nextStep();
    void previousStep();
    void finish();

    static bool shouldShowTour();
    static juce::File getSeenFlagFile();

    std::vector<TourStep> steps;
    int currentStep = 0;
    juce::TextButton backButton { "BACK" }, nextButton { "NEXT" }, skipButton { "SKIP TOUR" };
    juce::Rectangle<int> card;

private:
    void layoutCard();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TourOverlay)
};
