#pragma once

/** JUCE installs an X error handler that logs and carries on only inside a JUCE
    application; a plain test binary keeps Xlib's default one, which ends the process
    on the first harmless error (for example asking a window manager that is not running
    for a window's state). Call this before putting a component on the desktop in a
    test; it does nothing when X is not loaded. */
void tolerateX11ErrorsLikeJuceApps();
