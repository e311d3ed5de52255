#include "X11ErrorTolerance.h"

#if defined (_WIN32)

// Windows has no X server and so no errors from it to tolerate.
void tolerateX11ErrorsLikeJuceApps() {}

#else

#include <X11/Xlib.h>
#include <dlfcn.h>

namespace
{
    using SetErrorHandler = XErrorHandler (*) (XErrorHandler);

    int ignoreError (Display*, XErrorEvent*)
    {
        return 0;
    }
}

void tolerateX11ErrorsLikeJuceApps()
{
    // JUCE loaded libX11 when it opened the display; never load it here.
    auto* library = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (library == nullptr)
        return;

    if (auto* setErrorHandler = reinterpret_cast<SetErrorHandler> (dlsym (library, "XSetErrorHandler")))
        setErrorHandler (ignoreError);

    dlclose (library);
}

#endif
