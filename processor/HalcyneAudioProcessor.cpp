/*
 * Plugin processor with a stereo input and output by default, its parameters in a value tree state
 * and its sound made by engine. The constructor caches each parameter's atomic value, and
 * processBlock reads those once per block into the engine's smoother targets. Programs come from
 * the factoryPrograms table: setCurrentProgram writes a program's knobs and freeze flag to the
 * parameters, then showPreset records the program and its name and tells the host when either
 * shown value changed. A stored preset name takes precedence over the table's name.
 */
#include "HalcyneAudioProcessor.h"

#include "FactoryPrograms.h"
#include "HalcyneAudioProcessorEditor.h"
#include "SmootherTargets.h"

#include <cstdlib>

namespace
{
    // With 11 programs, indices 0 to 10 pass, while -1 and 11 do not.
    bool isProgramIndex (int index)
    {
        return index >= 0 && index < (int) factoryPrograms.size();
    }
}

HalcyneAudioProcessor::HalcyneAudioProcessor()
    : AudioProcessor (BusesProperties()
                          .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                          .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
    , parameters (*this, nullptr, "PARAMS", createParameterLayout())
{
    // Pointers to the parameters' atomic values are fetched once here, so processBlock reads them
    // without looking up any id.
    morbelParam = parameters.getRawParameterValue (ParameterIds::morbel);
    detuneParam = parameters.getRawParameterValue (ParameterIds::detune);
    spanParam = parameters.getRawParameterValue (ParameterIds::span);
    valveParam = parameters.getRawParameterValue (ParameterIds::valve);
    widthParam = parameters.getRawParameterValue (ParameterIds::width);
    mixParam = parameters.getRawParameterValue (ParameterIds::mix);
    driveParam = parameters.getRawParameterValue (ParameterIds::drive);
    driftParam = parameters.getRawParameterValue (ParameterIds::drift);
    freezeParam = parameters.getRawParameterValue (ParameterIds::freeze);
    bypassParam = parameters.getRawParameterValue (ParameterIds::bypass);

    // A program chosen from the environment: text that is not a number reads
    // as 0, and numbers outside the table are ignored by setCurrentProgram.
    if (const auto* presetText = std::getenv ("HX_PRESET"))
        setCurrentProgram (juce::String::fromUTF8 (presetText).getIntValue());
}

HalcyneAudioProcessor::~HalcyneAudioProcessor() = default;

// A stored name wins; otherwise the table's name for currentProgram; otherwise empty, as for an
// index outside the table.
juce::String HalcyneAudioProcessor::getCurrentPresetName() const
{
    if (currentPresetName.isNotEmpty())
        return currentPresetName;

    if (isProgramIndex (currentProgram))
        return factoryPrograms[(size_t) currentProgram].name;

    return {};
}

const juce::String HalcyneAudioProcessor::getName() const
{
    return "Halcyne Veyra";
}

// Only the sample rate reaches the engine; the block size is not used.
void HalcyneAudioProcessor::prepareToPlay (double sampleRate, int)
{
    engine.prepare (sampleRate);
}

void HalcyneAudioProcessor::releaseResources()
{
}

void HalcyneAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const juce::ScopedNoDenormals noDenormals;

    const auto numSamples = buffer.getNumSamples();
    // Output channels without a matching input may hold garbage and are cleared: with 1 input and
    // 2 outputs, channel 1 is cleared.
    const auto lastOutputChannel = juce::jmin (getTotalNumOutputChannels(), buffer.getNumChannels());

    for (auto channel = getTotalNumInputChannels(); channel < lastOutputChannel; ++channel)
        buffer.clear (channel, 0, numSamples);

    // Bypassed blocks pass through untouched and the engine keeps its state.
    if (SwitchParameter::isOn (bypassParam->load()))
        return;

    // Each parameter is read once, so the whole block uses one consistent set of values; the
    // smoothers get only new targets here, before engine.process runs the block.
    const EngineSettings settings { { morbelParam->load(), detuneParam->load(), spanParam->load(), valveParam->load(),
                                      widthParam->load(), mixParam->load(), driveParam->load(), driftParam->load() },
                                    SwitchParameter::isOn (freezeParam->load()) };
    forEachSmootherTarget (engine, settings, [] (auto& smoother, float target) { smoother.setTargetValue (target); });

    engine.process (buffer);
}

double HalcyneAudioProcessor::getTailLengthSeconds() const
{
    return 0.0;
}

bool HalcyneAudioProcessor::acceptsMidi() const
{
    return false;
}

bool HalcyneAudioProcessor::producesMidi() const
{
    return false;
}

bool HalcyneAudioProcessor::isMidiEffect() const
{
    return false;
}

// Handing the host this parameter lets the host's bypass switch drive the same value that
// processBlock reads.
juce::AudioProcessorParameter* HalcyneAudioProcessor::getBypassParameter() const
{
    return parameters.getParameter (ParameterIds::bypass);
}

juce::AudioProcessorEditor* HalcyneAudioProcessor::createEditor()
{
    return new HalcyneAudioProcessorEditor (*this);
}

bool HalcyneAudioProcessor::hasEditor() const
{
    return true;
}

int HalcyneAudioProcessor::getNumPrograms()
{
    return (int) factoryPrograms.size();
}

int HalcyneAudioProcessor::getCurrentProgram()
{
    return currentProgram;
}

// An index outside the table changes nothing, which is what makes the HX_PRESET lookup in the
// constructor harmless for any number.
void HalcyneAudioProcessor::setCurrentProgram (int index)
{
    if (! isProgramIndex (index))
        return;

    const auto& program = factoryPrograms[(size_t) index];

    // knobParameterIds[k] must name the parameter for knobValues[k], and it must not hold more
    // than the 8 entries that knobValues has; convertTo0to1 maps each plain value into the
    // parameter's normalised range.
    for (size_t knob = 0; knob < knobParameterIds.size(); ++knob)
        if (auto* parameter = parameters.getParameter (knobParameterIds[knob]))
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (program.knobValues[knob]));

    // animate, bypass and studio are the user's settings, not part of a program.
    if (auto* freeze = parameters.getParameter (ParameterIds::freeze))
        freeze->setValueNotifyingHost (program.freeze ? 1.0f : 0.0f);

    // Stores the table's name as the preset name, so getCurrentPresetName returns it until another
    // name is shown.
    showPreset (index, program.name);
}

void HalcyneAudioProcessor::showPreset (int program, const juce::String& name)
{
    // The name is taken through getCurrentPresetName, so the comparison is between the names
    // actually shown. For example, calling setCurrentProgram(3) twice sends a host update only the
    // first time.
    const auto previousProgram = currentProgram;
    const auto previousName = getCurrentPresetName();
    currentProgram = program;
    currentPresetName = name;

    // The values may all have stayed as they were: listeners (the editor's preset
    // bar, a host) learn of the new program or name from this alone.
    if (currentProgram != previousProgram || getCurrentPresetName() != previousName)
        updateHostDisplay (ChangeDetails().withProgramChanged (true));
}

const juce::String HalcyneAudioProcessor::getProgramName (int index)
{
    if (isProgramIndex (index))
        return factoryPrograms[(size_t) index].name;

    return {};
}

void HalcyneAudioProcessor::changeProgramName (int, const juce::String&)
{
}

// Mono or stereo only, with the input matching the output; a mono input with a stereo output is
// refused.
bool HalcyneAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();

    if (output != juce::AudioChannelSet::mono() && output != juce::AudioChannelSet::stereo())
        return false;

    return layouts.getMainInputChannelSet() == output;
}

// The JUCE plugin wrappers call this to create each instance, and the caller owns the returned
// processor.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new HalcyneAudioProcessor();
}
