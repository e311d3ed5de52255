#include "TestHome.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

int main (int argc, char** argv)
{
    // Before JUCE starts: every file the program writes goes below a fresh
    // temporary home, never into the real user's folders.
    const TestHome home;
    const juce::ScopedJuceInitialiser_GUI juceRuntime;
    ::testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
