#include <gtest/gtest.h>

#include <dlfcn.h>

namespace
{
    /** The stand-alone app ignores X protocol errors (JUCE installs such a handler
        only for stand-alone apps). Tests that put windows on a bare X server, with
        no window manager to create atoms such as WM_PROTOCOLS, need the same, or
        Xlib's default handler ends the process at the first pop-up window. */
    class XErrorTolerance : public ::testing::Environment
    {
    public:
        void SetUp() override
        {
            using ErrorHandler = int (*) (void*, void*);
            using SetErrorHandler = ErrorHandler (*) (ErrorHandler);

            if (auto* xlib = dlopen ("libX11.so.6", RTLD_LAZY))
                if (auto setHandler = reinterpret_cast<SetErrorHandler> (dlsym (xlib, "XSetErrorHandler")))
                    setHandler ([] (void*, void*) { return 0; });
        }
    };

    [[maybe_unused]] auto* const xErrorTolerance = ::testing::AddGlobalTestEnvironment (new XErrorTolerance);
}
