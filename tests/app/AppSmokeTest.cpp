// End-to-end runs of the built stand-alone app under the test display: start it
// as a user would, close it with the close button of its title bar, and read
// what the JUCE wrapper stored in its settings file.

#include "ProcessorTestSupport.h"
#include "support/LocalHttpServer.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace
{
    using namespace std::chrono_literals;

    /** Runs a short helper command (xdotool) and gives its output, or nothing when it fails. */
    std::optional<juce::String> runTool (const juce::StringArray& arguments)
    {
        juce::ChildProcess tool;

        if (! tool.start (arguments, juce::ChildProcess::wantStdOut))
            return std::nullopt;

        const auto output = tool.readAllProcessOutput();

        if (! tool.waitForProcessToFinish (5000) || tool.getExitCode() != 0)
            return std::nullopt;

        return output;
    }

    /** Where a window is on the screen, as X reports it. */
    std::optional<juce::Rectangle<int>> windowBounds (const juce::String& window)
    {
        const auto geometry = runTool ({ "xdotool", "getwindowgeometry", "--shell", window });

        if (! geometry)
            return std::nullopt;

        juce::StringPairArray values;

        for (const auto& line : juce::StringArray::fromLines (*geometry))
            values.set (line.upToFirstOccurrenceOf ("=", false, false), line.fromFirstOccurrenceOf ("=", false, false));

        return juce::Rectangle<int> { values["X"].getIntValue(), values["Y"].getIntValue(),
                                      values["WIDTH"].getIntValue(), values["HEIGHT"].getIntValue() };
    }

    /** Holds a lock shared by every app run on this machine, so that two runs
        never click into each other's windows. */
    class DisplayLock
    {
    public:
        DisplayLock() : fd (open ("/tmp/halcyne-app-smoke.lock", O_RDWR | O_CREAT, 0666))
        {
            if (fd >= 0)
                flock (fd, LOCK_EX);
        }

        ~DisplayLock()
        {
            if (fd >= 0)
                close (fd);
        }

        DisplayLock (const DisplayLock&) = delete;
        DisplayLock& operator= (const DisplayLock&) = delete;

    private:
        int fd;
    };

    /** A home folder of its own for a series of app runs, removed afterwards. */
    class AppHome
    {
    public:
        AppHome()
        {
            std::string pattern = (std::filesystem::temp_directory_path() / "halcyne-app-home-XXXXXX").string();

            if (mkdtemp (pattern.data()) != nullptr)
                root = pattern;

            for (const auto* folder : { "/.config", "/.local/share", "/.cache", "/Documents" })
                std::filesystem::create_directories (root + folder);
        }

        ~AppHome()
        {
            std::error_code ignored;

            if (! root.empty())
                std::filesystem::remove_all (root, ignored);
        }

        AppHome (const AppHome&) = delete;
        AppHome& operator= (const AppHome&) = delete;

        const std::string& path() const { return root; }

        /** Where JUCE's stand-alone wrapper keeps its settings on Linux. */
        juce::File settingsFile() const
        {
            return juce::File (root).getChildFile (".config").getChildFile ("Halcyne Veyra.settings");
        }

    private:
        std::string root;
    };

    std::string variableName (const std::string& entry)
    {
        return entry.substr (0, entry.find ('='));
    }

    /** One run of the app: started with the given home, HX_PRESET and any further
        variables ("NAME=value"), ended by its close button. */
    class AppRun
    {
    public:
        AppRun (const AppHome& home, std::optional<std::string> presetVariable, const std::vector<std::string>& extraEnvironment = {})
        {
            std::vector<std::string> environment;

            for (auto** entry = environ; *entry != nullptr; ++entry)
            {
                const std::string text (*entry);
                const auto name = variableName (text);
                const auto replaced = std::any_of (extraEnvironment.begin(), extraEnvironment.end(),
                                                   [&name] (const std::string& extra) { return variableName (extra) == name; });

                if (name != "HOME" && name != "HX_PRESET" && name.rfind ("XDG_", 0) != 0 && ! replaced)
                    environment.push_back (text);
            }

            environment.push_back ("HOME=" + home.path());
            environment.push_back ("XDG_CONFIG_HOME=" + home.path() + "/.config");
            environment.push_back ("XDG_DATA_HOME=" + home.path() + "/.local/share");
            environment.push_back ("XDG_CACHE_HOME=" + home.path() + "/.cache");
            environment.push_back ("XDG_DOCUMENTS_DIR=" + home.path() + "/Documents");

            if (presetVariable)
                environment.push_back ("HX_PRESET=" + *presetVariable);

            environment.insert (environment.end(), extraEnvironment.begin(), extraEnvironment.end());

            std::vector<char*> envp;
            for (auto& entry : environment)
                envp.push_back (entry.data());
            envp.push_back (nullptr);

            std::string binary (HALCYNE_STANDALONE_BINARY);
            std::vector<char*> argv { binary.data(), nullptr };

            // The audio back ends talk a lot on a machine without sound; keep the test log clean.
            posix_spawn_file_actions_t actions;
            posix_spawn_file_actions_init (&actions);
            posix_spawn_file_actions_addopen (&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
            posix_spawn_file_actions_addopen (&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

            if (posix_spawn (&pid, binary.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0)
                pid = -1;

            posix_spawn_file_actions_destroy (&actions);
        }

        ~AppRun()
        {
            if (pid > 0 && ! exitStatus)
            {
                kill (pid, SIGKILL);
                waitpid (pid, nullptr, 0);
            }
        }

        AppRun (const AppRun&) = delete;
        AppRun& operator= (const AppRun&) = delete;

        bool started() const { return pid > 0; }

        /** The id of the app's visible main window, once it shows. */
        std::optional<juce::String> waitForWindow (std::chrono::seconds timeout)
        {
            return waitForWindowNamed ("Halcyne Veyra", timeout);
        }

        /** The id of a visible window of the app with exactly this title, once it shows. */
        std::optional<juce::String> waitForWindowNamed (const juce::String& title, std::chrono::milliseconds timeout)
        {
            const auto deadline = std::chrono::steady_clock::now() + timeout;

            do
            {
                if (hasExited())
                    break;

                if (const auto found = runTool ({ "xdotool", "search", "--all", "--onlyvisible", "--pid", juce::String (pid), "--name", "^" + title + "$" }))
                {
                    const auto window = juce::StringArray::fromLines (found->trim())[0].trim();

                    if (window.isNotEmpty())
                        return window;
                }

                std::this_thread::sleep_for (200ms);
            }
            while (std::chrono::steady_clock::now() < deadline);

            return std::nullopt;
        }

        /** Clicks the close button that JUCE draws at the right end of the title bar. */
        bool clickCloseButton (const juce::String& window)
        {
            const auto bounds = windowBounds (window);

            if (! bounds)
                return false;

            // The title bar is 26 pixels high below a border of at most 4 and its
            // close button is 31 pixels wide at its right end.
            const auto x = bounds->getRight() - 20;
            const auto y = bounds->getY() + 13;

            if (! runTool ({ "xdotool", "windowraise", window, "mousemove", juce::String (x), juce::String (y) }))
                return false;

            // Let the button see the pointer arrive before it is pressed.
            std::this_thread::sleep_for (300ms);
            return runTool ({ "xdotool", "click", "1" }).has_value();
        }

        /** The app's exit code once it has ended within the time given, else nothing. */
        std::optional<int> waitForExit (std::chrono::seconds timeout)
        {
            const auto deadline = std::chrono::steady_clock::now() + timeout;

            while (! hasExited() && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for (50ms);

            if (! exitStatus || ! WIFEXITED (*exitStatus))
                return std::nullopt;

            return WEXITSTATUS (*exitStatus);
        }

    private:
        bool hasExited()
        {
            if (exitStatus)
                return true;

            int status = 0;

            if (pid > 0 && waitpid (pid, &status, WNOHANG) == pid)
                exitStatus = status;

            return exitStatus.has_value();
        }

        pid_t pid = -1;
        std::optional<int> exitStatus;
    };

    /** Starts the app, waits for its window, closes it with its close button and
        checks that it ended cleanly and promptly. */
    void runAppOnce (const AppHome& home, std::optional<std::string> presetVariable)
    {
        ASSERT_NE (std::getenv ("DISPLAY"), nullptr) << "the app tests need an X display (run them under xvfb-run)";

        const DisplayLock lock;
        AppRun app (home, presetVariable);
        ASSERT_TRUE (app.started()) << HALCYNE_STANDALONE_BINARY;

        const auto window = app.waitForWindow (30s);
        ASSERT_TRUE (window.has_value()) << "the main window never showed";

        // Give the window a moment to finish its first layout before the click.
        std::this_thread::sleep_for (500ms);
        ASSERT_TRUE (app.clickCloseButton (*window)) << "xdotool could not click the close button";

        const auto exitCode = app.waitForExit (10s);
        ASSERT_TRUE (exitCode.has_value()) << "the app did not end after its close button was clicked";
        EXPECT_EQ (*exitCode, 0);
    }

    /** The processor state block that the wrapper stored as "filterState". */
    std::optional<juce::MemoryBlock> storedFilterState (const AppHome& home)
    {
        const auto settings = juce::parseXML (home.settingsFile());

        if (settings == nullptr)
            return std::nullopt;

        const auto* entry = settings->getChildByAttribute ("name", "filterState");

        if (entry == nullptr)
            return std::nullopt;

        juce::MemoryBlock block;

        if (! block.fromBase64Encoding (entry->getStringAttribute ("val")) || block.isEmpty())
            return std::nullopt;

        return block;
    }

    /** The parameters a state block brings into a fresh processor. */
    std::map<juce::String, float> parametersRestoredFrom (const juce::MemoryBlock& block)
    {
        const ScopedEnvironmentVariable noPreset ("HX_PRESET", std::nullopt);
        HalcyneAudioProcessor processor;
        processor.setCurrentProgram (3); // anything but what is expected, so a no-op restore shows
        processor.setStateInformation (block.getData(), (int) block.getSize());
        return parameterSnapshot (processor);
    }

    std::map<juce::String, float> parametersOfProgram (int index)
    {
        const ScopedEnvironmentVariable noPreset ("HX_PRESET", std::nullopt);
        HalcyneAudioProcessor processor;
        processor.setCurrentProgram (index);
        return parameterSnapshot (processor);
    }
}

TEST (App, ClosesWithItsCloseButtonAndStoresItsState)
{
    const AppHome home;
    runAppOnce (home, std::nullopt);

    const auto block = storedFilterState (home);
    ASSERT_TRUE (block.has_value()) << home.settingsFile().loadFileAsString();

    const auto xml = juce::AudioProcessor::getXmlFromBinary (block->getData(), (int) block->getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "PARAMS");
    EXPECT_EQ (xml->getNumChildElements(), 12);
    EXPECT_EQ (parametersRestoredFrom (*block), parametersOfProgram (0));
}

TEST (App, RestoresTheStoredStateAtTheNextStart)
{
    const AppHome home;
    runAppOnce (home, std::string ("9"));

    const auto first = storedFilterState (home);
    ASSERT_TRUE (first.has_value());
    EXPECT_EQ (parametersRestoredFrom (*first), parametersOfProgram (9));

    // Without HX_PRESET the app starts on program 0 and then restores the stored
    // state; what it stores when closed again shows what it restored.
    runAppOnce (home, std::nullopt);

    const auto second = storedFilterState (home);
    ASSERT_TRUE (second.has_value());
    EXPECT_EQ (parametersRestoredFrom (*second), parametersOfProgram (9));
}

namespace
{
    std::string settingsWith (const std::string& values)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n" + values + "\n</PROPERTIES>\n";
    }

    std::string nestedTags (int levels, bool escaped)
    {
        std::string text;

        for (int i = 0; i < levels; ++i)
            text += escaped ? "&lt;a&gt;" : "<a>";

        for (int i = 0; i < levels; ++i)
            text += escaped ? "&lt;/a&gt;" : "</a>";

        return text;
    }

    /** Writes exactly these bytes, none included (JUCE's replaceWithData deletes the file then). */
    bool writeBytes (const juce::File& file, const std::string& bytes)
    {
        std::ofstream out (file.getFullPathName().toStdString(), std::ios::binary | std::ios::trunc);
        out.write (bytes.data(), (std::streamsize) bytes.size());
        return out.good();
    }

    std::string bytesOf (const juce::File& file)
    {
        juce::MemoryBlock content;
        return file.loadFileAsData (content) ? std::string (static_cast<const char*> (content.getData()), content.getSize()) : std::string();
    }

    /** One start of the app on a settings file made for it. */
    struct SettingsStart
    {
        enum class Kind { goodFile, damagedFile, folder, fifo };

        const char* name;
        Kind kind;
        std::string bytes = {}; // what a file held
        std::unique_ptr<AppHome> home = std::make_unique<AppHome>();
        std::unique_ptr<AppRun> app = {};

        juce::File settingsFile() const { return home->settingsFile(); }
        juce::File damagedFile() const { return settingsFile().getSiblingFile ("Halcyne Veyra.settings.damaged"); }
    };
}

// Each of these hung or crashed JUCE's wrapper at every launch, or at quit, or
// made it wait for good on a FIFO. Now the app starts as usual, keeps the file
// beside itself as "<name>.damaged" and says so once; a good file is untouched.
TEST (App, StartsOnDamagedSettingsAndKeepsThemAside)
{
    ASSERT_NE (std::getenv ("DISPLAY"), nullptr) << "the app tests need an X display (run them under xvfb-run)";

    using Kind = SettingsStart::Kind;
    const auto good = settingsWith (R"(  <VALUE name="shouldMuteInput" val="1"/>)" "\n"
                                    R"(  <VALUE name="windowX" val="100"/>)" "\n"
                                    R"(  <VALUE name="windowY" val="80"/>)");

    std::vector<SettingsStart> starts;
    starts.push_back ({ "a good file", Kind::goodFile, good });
    starts.push_back ({ "a damaged value", Kind::damagedFile, settingsWith (R"(  <VALUE name="lastStateFile" val="&lt;a&gt;&lt;?a?&gt;x&lt;/a&gt;"/>)") });
    starts.push_back ({ "100,000 nested elements", Kind::damagedFile, settingsWith (R"(  <VALUE name="windowX">)" + nestedTags (100000, false) + "</VALUE>") });
    starts.push_back ({ "an audio setup of 50,000 escaped nested tags", Kind::damagedFile, settingsWith (R"(  <VALUE name="audioSetup" val=")" + nestedTags (50000, true) + "\"/>") });
    starts.push_back ({ "a state block of negative size", Kind::damagedFile, settingsWith (R"(  <VALUE name="filterState" val="-1.AAAA"/>)") });
    starts.push_back ({ "truncated", Kind::damagedFile, good.substr (0, good.size() / 2) });
    starts.push_back ({ "invalid UTF-8", Kind::damagedFile, settingsWith ("  <VALUE name=\"lastStateFile\" val=\"/home/\xe9t\xe9\"/>") });
    starts.push_back ({ "empty", Kind::damagedFile, "" });
    starts.push_back ({ "a folder", Kind::folder });
    starts.push_back ({ "a FIFO", Kind::fifo });

    for (auto& start : starts)
    {
        const auto file = start.settingsFile();

        if (start.kind == Kind::folder)
            ASSERT_TRUE (file.createDirectory());
        else if (start.kind == Kind::fifo)
            ASSERT_EQ (mkfifo (file.getFullPathName().toRawUTF8(), 0600), 0);
        else
            ASSERT_TRUE (writeBytes (file, start.bytes));
    }

    // All at once: none of them needs the pointer, and together they take seconds.
    for (auto& start : starts)
        start.app = std::make_unique<AppRun> (*start.home, std::nullopt);

    for (auto& start : starts)
    {
        SCOPED_TRACE (start.name);
        const auto file = start.settingsFile(), damaged = start.damagedFile();
        const auto window = start.app->waitForWindow (30s);
        ASSERT_TRUE (window.has_value()) << "the main window never showed";

        if (start.kind == Kind::goodFile)
        {
            EXPECT_FALSE (start.app->waitForWindowNamed ("Settings reset", 1500ms).has_value());
            EXPECT_EQ (bytesOf (file), good);
            EXPECT_FALSE (damaged.exists());

            // The wrapper read it: the window stands where the file says.
            const auto bounds = windowBounds (*window);
            ASSERT_TRUE (bounds.has_value());
            EXPECT_EQ (bounds->getPosition(), juce::Point<int> (100, 80));
            continue;
        }

        EXPECT_TRUE (start.app->waitForWindowNamed ("Settings reset", 10s).has_value()) << "no notice";

        struct stat info {};
        ASSERT_EQ (lstat (damaged.getFullPathName().toRawUTF8(), &info), 0) << "nothing was kept aside";

        if (start.kind == Kind::folder)
            EXPECT_TRUE (S_ISDIR (info.st_mode));
        else if (start.kind == Kind::fifo)
            EXPECT_TRUE (S_ISFIFO (info.st_mode));
        else
            EXPECT_EQ (bytesOf (damaged), start.bytes);

        // What the wrapper may have written since is a file of its own.
        EXPECT_TRUE (! file.exists() || (file.existsAsFile() && bytesOf (file) != start.bytes));
    }

    // The notice comes once: the next start finds nothing wrong.
    auto& again = starts[1];
    again.app.reset();
    AppRun nextStart (*again.home, std::nullopt);
    ASSERT_TRUE (nextStart.waitForWindow (30s).has_value());
    EXPECT_FALSE (nextStart.waitForWindowNamed ("Settings reset", 1500ms).has_value());
    EXPECT_EQ (bytesOf (again.damagedFile()), again.bytes);
}

TEST (App, QuitsPromptlyAndCleanlyDuringAnUpdateCheck)
{
    ASSERT_NE (std::getenv ("DISPLAY"), nullptr) << "the app tests need an X display (run them under xvfb-run)";

    struct Case
    {
        const char* what;
        LocalHttpServer::Reply reply;
        std::chrono::milliseconds clickAfterRequest; // the click itself lands 300 ms later
    };

    const Case cases[] = {
        { "a check stalled on a site that never answers", { {}, 60000, false }, 500ms },
        { "a check answered just as the app quits", { R"({"version":"9.9.9"})", 1500 }, 1200ms },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        LocalHttpServer server;
        ASSERT_TRUE (server.isListening());
        server.setReply (c.reply);

        const AppHome home;
        const DisplayLock lock;
        AppRun app (home, std::nullopt, { "LD_PRELOAD=" HALCYNE_SITE_REDIRECT_LIBRARY, "HALCYNE_TEST_SITE_PORT=" + std::to_string (server.getPort()) });
        ASSERT_TRUE (app.started());

        const auto window = app.waitForWindow (30s);
        ASSERT_TRUE (window.has_value()) << "the main window never showed";

        // The start-up check reaches the test's server, not a closed port.
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (server.getNumRequests() == 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for (20ms);
        ASSERT_GE (server.getNumRequests(), 1) << "the update check never reached the local server";

        std::this_thread::sleep_for (c.clickAfterRequest);
        ASSERT_TRUE (app.clickCloseButton (*window));
        const auto clicked = std::chrono::steady_clock::now();

        const auto exitCode = app.waitForExit (10s);
        const auto closing = std::chrono::duration_cast<std::chrono::milliseconds> (std::chrono::steady_clock::now() - clicked);
        ASSERT_TRUE (exitCode.has_value()) << "the app did not end within 10 s of its close button";
        EXPECT_EQ (*exitCode, 0);
        std::printf ("%s: the app ended %lld ms after the click\n", c.what, (long long) closing.count());
    }
}

TEST (App, ReleaseBinaryCarriesNoSymbolTable)
{
   #if ! defined (NDEBUG)
    GTEST_SKIP() << "only release builds are stripped";
   #endif
    // ELF64: section headers at e_shoff (byte 0x28), e_shnum of them (byte 0x3c),
    // e_shentsize bytes each (byte 0x3a), each with its type at byte 4.
    juce::MemoryBlock binary;
    ASSERT_TRUE (juce::File (HALCYNE_STANDALONE_BINARY).loadFileAsData (binary));
    const auto* bytes = static_cast<const unsigned char*> (binary.getData());
    ASSERT_GT (binary.getSize(), (size_t) 0x40);
    ASSERT_EQ (std::string (reinterpret_cast<const char*> (bytes) + 1, 3), "ELF");
    ASSERT_EQ (bytes[4], 2) << "not a 64-bit ELF file";

    const auto read = [&] (size_t offset, size_t size)
    {
        uint64_t value = 0;
        for (size_t i = 0; i < size; ++i)
            value |= (uint64_t) bytes[offset + i] << (8 * i);
        return value;
    };
    const auto sectionHeaders = read (0x28, 8), entrySize = read (0x3a, 2), count = read (0x3c, 2);
    ASSERT_LE (sectionHeaders + count * entrySize, binary.getSize());
    ASSERT_GT (count, 0u);

    constexpr uint64_t symbolTable = 2; // SHT_SYMTAB
    for (uint64_t i = 0; i < count; ++i)
        EXPECT_NE (read (sectionHeaders + i * entrySize + 4, 4), symbolTable) << "section " << i;
}
