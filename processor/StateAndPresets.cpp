#include "HalcyneAudioProcessor.h"

// Skeleton: state and user presets land with their own change.

void HalcyneAudioProcessor::getStateInformation (juce::MemoryBlock&) {}
void HalcyneAudioProcessor::setStateInformation (const void*, int) {}
juce::File HalcyneAudioProcessor::getPresetFolder() const { return {}; }
bool HalcyneAudioProcessor::saveUserPreset (const juce::String&) { return false; }
bool HalcyneAudioProcessor::loadUserPreset (const juce::File&) { return false; }
juce::Array<juce::File> HalcyneAudioProcessor::getUserPresetFiles() const { return {}; }
