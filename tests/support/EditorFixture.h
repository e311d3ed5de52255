#pragma once

#include "EditorTestAccess.h"
#include "GuiTestSupport.h"
#include "HalcyneAudioProcessor.h"
#include "HalcyneAudioProcessorEditor.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

/** Everything the editor's actions can change, to show that an action changed nothing. */
struct ProcessorSnapshot
{
    std::map<juce::String, float> values;
    int program = 0;
    juce::String presetName;

    bool operator== (const ProcessorSnapshot& other) const
    {
        return values == other.values && program == other.program && presetName == other.presetName;
    }
};

inline std::ostream& operator<< (std::ostream& os, const ProcessorSnapshot& s)
{
    os << "program " << s.program << " \"" << s.presetName << "\"";
    for (const auto& [id, value] : s.values)
        os << " " << id << "=" << value;
    return os;
}

/** A processor and its editor at the design size 1448 by 1086, where editor and
    design coordinates coincide. */
class EditorFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GuiTestSupport::prepareDisplay();

        // The preset folder lies in the test's temporary home; start each test with it empty.
        for (const auto& file : processor.getPresetFolder().findChildFiles (juce::File::findFiles, false, "*"))
            file.deleteFile();

        editor = std::make_unique<HalcyneAudioProcessorEditor> (processor);
        editor->setSize (1448, 1086);
    }

    void TearDown() override
    {
        GuiTestSupport::closeEverything();
        editor.reset();
    }

    float value (const char* id) const
    {
        return processor.parameters.getRawParameterValue (id)->load();
    }

    void set (const char* id, float newValue)
    {
        auto* parameter = processor.parameters.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (newValue));
    }

    void setStudio (bool studio)
    {
        set (ParameterIds::studio, studio ? 1.0f : 0.0f);
        editor->applyMode();
    }

    void press (float x, float y, juce::ModifierKeys::Flags buttons = juce::ModifierKeys::leftButtonModifier)
    {
        editor->mouseDown (GuiTestSupport::makePress (*editor, { x, y }, buttons));
    }

    ProcessorSnapshot snapshot()
    {
        ProcessorSnapshot s;
        for (auto* id : { ParameterIds::morbel, ParameterIds::detune, ParameterIds::span, ParameterIds::valve, ParameterIds::width, ParameterIds::mix, ParameterIds::drive, ParameterIds::drift, ParameterIds::freeze, ParameterIds::animate, ParameterIds::bypass, ParameterIds::studio })
            s.values[id] = value (id);
        s.program = processor.getCurrentProgram();
        s.presetName = processor.getCurrentPresetName();
        return s;
    }

    /** Saves the current values as a user preset and loads it back: current program -1. */
    juce::File saveAndLoadUserPreset (const juce::String& name)
    {
        EXPECT_TRUE (processor.saveUserPreset (name));
        const auto file = processor.getPresetFolder().getChildFile (name + ".xml");
        EXPECT_TRUE (processor.loadUserPreset (file));
        return file;
    }

    GuiTestSupport::SharedDisplayLock displayLock; // first, so that it outlives every window
    HalcyneAudioProcessor processor;
    std::unique_ptr<HalcyneAudioProcessorEditor> editor;
};
