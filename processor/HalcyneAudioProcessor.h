#pragma once

#include "LayerEngine.h"
#include "ParameterIds.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** The plug-in's audio processor: twelve parameters in one "PARAMS" tree, eleven
    factory programs, the layer engine, the state block and the user presets. */
class HalcyneAudioProcessor : public juce::AudioProcessor
{
public:
    HalcyneAudioProcessor();
    ~HalcyneAudioProcessor() override;

    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    /** The preset name shown on the preset bar: the name last selected or loaded,
        else the current program's name, else empty. */
    juce::String getCurrentPresetName() const;

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;
    juce::AudioProcessorParameter* getBypassParameter() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    /** The user preset folder (documents/Kestrune/Halcyne/Presets), created on every call. */
    juce::File getPresetFolder() const;
    /** Writes the current parameters as "<name>.xml" directly in the preset folder
        (the name legalised and cut to fit a file name); true when written. */
    bool saveUserPreset (const juce::String& name);
    /** Loads a user preset file into the parameters; true when loaded. Only a
        small regular file of well-formed XML is read. */
    bool loadUserPreset (const juce::File& file);
    /** The "*.xml" regular files of the preset folder small enough to load,
        sorted by name without regard to case. */
    juce::Array<juce::File> getUserPresetFiles() const;

    juce::AudioProcessorValueTreeState parameters;
    LayerEngine engine;

private:
    /** Makes program and name the current ones and tells listeners when either changed. */
    void showPreset (int program, const juce::String& name);

    int currentProgram = 0;
    juce::String currentPresetName;

    std::atomic<float>* morbelParam = nullptr;
    std::atomic<float>* detuneParam = nullptr;
    std::atomic<float>* spanParam = nullptr;
    std::atomic<float>* valveParam = nullptr;
    std::atomic<float>* widthParam = nullptr;
    std::atomic<float>* mixParam = nullptr;
    std::atomic<float>* driveParam = nullptr;
    std::atomic<float>* driftParam = nullptr;
    std::atomic<float>* freezeParam = nullptr;
    std::atomic<float>* bypassParam = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HalcyneAudioProcessor)
};
