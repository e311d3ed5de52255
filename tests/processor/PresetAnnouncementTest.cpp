// A new program or preset name is announced to the processor's listeners (a host,
// the editor's preset bar) even when no parameter changes with it.

#include "ProcessorTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
    // Counts only change notifications that flag a program change; parameter changes reported to
    // this listener are ignored.
    struct ProgramAnnouncements : juce::AudioProcessorListener
    {
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override { count += details.programChanged ? 1 : 0; }
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}

        int count = 0;
    };
}

TEST (PresetAnnouncements, EveryNewNameIsAnnouncedAndNothingElse)
{
    // HX_PRESET is cleared so the processor starts on program 0, which makes the first selection
    // of program 4 a real change.
    const ScopedEnvironmentVariable noPreset ("HX_PRESET", std::nullopt);
    HalcyneAudioProcessor processor;
    ProgramAnnouncements announcements;
    processor.addListener (&announcements);

    // The user preset is saved while program 4 is selected, so loading it later changes the shown
    // name but no parameter value.
    processor.setCurrentProgram (4);
    ASSERT_TRUE (processor.saveUserPreset ("Same Values"));
    const auto preset = processor.getPresetFolder().getChildFile ("Same Values.xml");
    // Announcements made during setup are dropped, so only the steps below are counted.
    announcements.count = 0;

    struct Step
    {
        const char* what;
        std::function<void()> action;
        int announced;
    };

    // The steps run in order and depend on each other: each expects an announcement only when the
    // shown name changes. For example, the second load of the same preset and a second selection
    // of program 4 announce nothing, and an out-of-range index, a refused file, a state round trip
    // and a save leave the name as it was.
    const Step steps[] = {
        { "a user preset of the current values", [&] { EXPECT_TRUE (processor.loadUserPreset (preset)); }, 1 },
        { "the same user preset again", [&] { EXPECT_TRUE (processor.loadUserPreset (preset)); }, 0 },
        { "the program of the current values", [&] { processor.setCurrentProgram (4); }, 1 },
        { "the same program again", [&] { processor.setCurrentProgram (4); }, 0 },
        { "another program", [&] { processor.setCurrentProgram (7); }, 1 },
        { "no program", [&] { processor.setCurrentProgram (11); }, 0 },
        { "a preset that cannot be read", [&] { EXPECT_FALSE (processor.loadUserPreset (preset.getSiblingFile ("missing.xml"))); }, 0 },
        { "a saved state", [&] { juce::MemoryBlock state; processor.getStateInformation (state); processor.setStateInformation (state.getData(), (int) state.getSize()); }, 0 },
        { "a save", [&] { EXPECT_TRUE (processor.saveUserPreset ("Another")); }, 0 },
    };

    for (const auto& step : steps)
    {
        const auto before = announcements.count;
        step.action();
        EXPECT_EQ (announcements.count - before, step.announced) << step.what;
    }

    processor.removeListener (&announcements);
    // Both presets were written into the processor's real preset folder, so they are removed here.
    preset.deleteFile();
    preset.getSiblingFile ("Another.xml").deleteFile();
}
