#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

/** The one step of the update check that reads what a server sent: pure, and
    apart from the network, so that a fuzz target can feed it anything. */
namespace UpdateCheck
{
    /** The largest version file body read; a longer one counts as a failed fetch,
        so a wrong or hostile server cannot make the app read without end. */
    inline constexpr int maxVersionFileBytes = 64 * 1024;

    /** The longest version text accepted from the version file. */
    inline constexpr int maxVersionLength = 32;

    /** The version that a version file body names: its "version" property as text
        when the body is at most maxVersionFileBytes of valid UTF-8 holding a JSON
        object, and that text is 1 to maxVersionLength ASCII digits and dots.
        Empty for anything else. Touches nothing but its arguments. */
    juce::String readVersionAnswer (const void* body, size_t numBytes);
}
