#pragma once

#include "X11ErrorTolerance.h"

#include <juce_gui_basics/juce_gui_basics.h>

#if ! JUCE_WINDOWS
 #include <fcntl.h>
 #include <sys/file.h>
 #include <unistd.h>
#endif

#include <functional>
#include <vector>

/** Small tools for tests that drive components through the message loop. */
namespace GuiTestSupport
{
    /** Shares the X display with other tests that show windows, but never with a run
        of the stand-alone app, which clicks by screen position and takes the same
        lock file exclusively: a pop-up menu or dialog of ours could catch its click.
        The Windows build's test runs come one after the other, so there it holds nothing. */
    class SharedDisplayLock
    {
    public:
       #if JUCE_WINDOWS
        SharedDisplayLock() = default;
       #else
        SharedDisplayLock() : fd (open ("/tmp/halcyne-app-smoke.lock", O_RDWR | O_CREAT, 0666))
        {
            if (fd >= 0)
                flock (fd, LOCK_SH);
        }

        ~SharedDisplayLock()
        {
            if (fd >= 0)
                close (fd);
        }
       #endif

        SharedDisplayLock (const SharedDisplayLock&) = delete;
        SharedDisplayLock& operator= (const SharedDisplayLock&) = delete;

   #if ! JUCE_WINDOWS
    private:
        int fd;
   #endif
    };

    /** Connects to the X display and tolerates its harmless errors, as a JUCE app does,
        before a test puts menus or dialogs on the desktop. */
    inline void prepareDisplay()
    {
        juce::Desktop::getInstance().getDisplays(); // opens the display, which loads Xlib
        tolerateX11ErrorsLikeJuceApps();
    }

    /** Runs the message loop until done() answers true or timeoutMs passed; the last answer. */
    inline bool pumpUntil (const std::function<bool()>& done, int timeoutMs)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
        while (! done())
        {
            if (juce::Time::getMillisecondCounter() > end)
                return false;
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        }
        return true;
    }

    inline void pump (int ms)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
    }

    /** A mouse press at position (component coordinates) with the given buttons. */
    inline juce::MouseEvent makePress (juce::Component& target, juce::Point<float> position, juce::ModifierKeys::Flags buttons)
    {
        const auto now = juce::Time::getCurrentTime();
        return { juce::Desktop::getInstance().getMainMouseSource(),
                 position,
                 juce::ModifierKeys (buttons),
                 juce::MouseInputSource::defaultPressure,
                 juce::MouseInputSource::defaultOrientation,
                 juce::MouseInputSource::defaultRotation,
                 juce::MouseInputSource::defaultTiltX,
                 juce::MouseInputSource::defaultTiltY,
                 &target,
                 &target,
                 now,
                 position,
                 now,
                 1,
                 false };
    }

    /** The pop-up menu window now open, or nullptr. */
    inline juce::Component* findOpenMenuWindow()
    {
        for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
            if (auto* c = juce::Desktop::getInstance().getComponent (i); c != nullptr && c->getName() == "menu" && c->isShowing())
                return c;
        return nullptr;
    }

    /** The item texts of the open menu window as screen readers see them (separators give ""). */
    inline juce::StringArray openMenuItemTexts()
    {
        juce::StringArray texts;
        if (auto* window = findOpenMenuWindow())
            for (auto* item : window->getChildren())
                if (auto* handler = item->getAccessibilityHandler())
                    texts.add (handler->getTitle());
        return texts;
    }

    inline std::vector<juce::AlertWindow*> findAlertWindows()
    {
        std::vector<juce::AlertWindow*> windows;
        for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
            if (auto* alert = dynamic_cast<juce::AlertWindow*> (juce::Desktop::getInstance().getComponent (i)))
                windows.push_back (alert);
        return windows;
    }

    /** Closes every open menu and modal window (as the application does at quit) and lets their callbacks run. */
    inline void closeEverything()
    {
        juce::PopupMenu::dismissAllActiveMenus();
        if (auto* manager = juce::ModalComponentManager::getInstanceWithoutCreating())
            manager->cancelAllModalComponents();
        pumpUntil ([] { return juce::Component::getNumCurrentlyModalComponents() == 0 && findOpenMenuWindow() == nullptr; }, 2000);
        pump (20);
    }
}

namespace juce
{
    /** Readable failure messages for string lists in tests. */
    inline void PrintTo (const StringArray& lines, std::ostream* os)
    {
        *os << "{ \"" << lines.joinIntoString ("\", \"") << "\" }";
    }
}
