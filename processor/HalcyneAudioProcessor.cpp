#include "HalcyneAudioProcessor.h"

#include "FactoryPrograms.h"
#include "HalcyneAudioProcessorEditor.h"

// Skeleton: the full processor lands with its own change.

HalcyneAudioProcessor::HalcyneAudioProcessor()
    : AudioProcessor (BusesProperties()
                          .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                          .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
    , parameters (*this, nullptr, "PARAMS", createParameterLayout())
{
    morbelParam = parameters.getRawParameterValue ("morbel");
    detuneParam = parameters.getRawParameterValue ("detune");
    spanParam = parameters.getRawParameterValue ("span");
    valveParam = parameters.getRawParameterValue ("valve");
    widthParam = parameters.getRawParameterValue ("width");
    mixParam = parameters.getRawParameterValue ("mix");
    driveParam = parameters.getRawParameterValue ("drive");
    driftParam = parameters.getRawParameterValue ("drift");
    freezeParam = parameters.getRawParameterValue ("freeze");
    bypassParam = parameters.getRawParameterValue ("bypass");
}

HalcyneAudioProcessor::~HalcyneAudioProcessor() = default;

juce::String HalcyneAudioProcessor::getCurrentPresetName() const
{
    if (currentPresetName.isNotEmpty())
        return currentPresetName;
    if (currentProgram >= 0 && currentProgram < (int) factoryPrograms.size())
        return factoryPrograms[(size_t) currentProgram].name;
    return {};
}

const juce::String HalcyneAudioProcessor::getName() const { return "Halcyne Veyra"; }
void HalcyneAudioProcessor::prepareToPlay (double sampleRate, int) { engine.prepare (sampleRate); }
void HalcyneAudioProcessor::releaseResources() {}
void HalcyneAudioProcessor::processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) {}
double HalcyneAudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool HalcyneAudioProcessor::acceptsMidi() const { return false; }
bool HalcyneAudioProcessor::producesMidi() const { return false; }
bool HalcyneAudioProcessor::isMidiEffect() const { return false; }
juce::AudioProcessorParameter* HalcyneAudioProcessor::getBypassParameter() const { return parameters.getParameter ("bypass"); }
juce::AudioProcessorEditor* HalcyneAudioProcessor::createEditor() { return new HalcyneAudioProcessorEditor (*this); }
bool HalcyneAudioProcessor::hasEditor() const { return true; }
int HalcyneAudioProcessor::getNumPrograms() { return (int) factoryPrograms.size(); }
int HalcyneAudioProcessor::getCurrentProgram() { return currentProgram; }
void HalcyneAudioProcessor::setCurrentProgram (int) {}
const juce::String HalcyneAudioProcessor::getProgramName (int) { return {}; }
void HalcyneAudioProcessor::changeProgramName (int, const juce::String&) {}
bool HalcyneAudioProcessor::isBusesLayoutSupported (const BusesLayout&) const { return true; }

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new HalcyneAudioProcessor();
}
