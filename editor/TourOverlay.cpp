/*
 * An overlay component that steps through a list of tour steps, with start, next, previous and
 * finish calls and its own layout and painting.
 */
#include "TourOverlay.h"

// Skeleton.
TourOverlay::TourOverlay() = default;
TourOverlay::~TourOverlay() = default;
void TourOverlay::mouseDown (const juce::MouseEvent&) {}
void TourOverlay::paint (juce::Graphics&) {}
void TourOverlay::resized() {}
// Replacing the list resets the position to the first step, so an index from the old list never
// points into the new one.
void TourOverlay::setSteps (std::vector<TourStep> newSteps) { steps = std::move (newSteps); currentStep = 0; }
void TourOverlay::start() {}
void TourOverlay::nextStep() {}
void TourOverlay::previousStep() {}
void TourOverlay::finish() {}
bool TourOverlay::shouldShowTour() { return false; }
juce::File TourOverlay::getSeenFlagFile() { return {}; }
void TourOverlay::layoutCard() {}
