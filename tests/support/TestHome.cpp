/*
 * Gives the test process a throwaway home. On POSIX it makes a fresh temporary folder, points HOME
 * and XDG into it and deletes it afterwards; on Windows it only checks the profile name and keeps
 * it. Both clear HX_PRESET.
 */
#include "TestHome.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#if defined (_WIN32)

#include <juce_core/juce_core.h>

TestHome::TestHome()
{
    const auto profile = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    if (! profile.getFileName().startsWith (namePrefix))
        throw std::runtime_error ("the tests must run in a private Wine prefix (tests/e2e/run_in_wine.py), not in "
                                  + profile.getFullPathName().toStdString());
    root = profile.getFullPathName().toStdString();
    _putenv_s ("HX_PRESET", "");
}

// The runner removes the whole prefix afterwards.
TestHome::~TestHome() = default;

#else

TestHome::TestHome()
{
    std::string pattern = (std::filesystem::temp_directory_path() / (std::string (namePrefix) + "XXXXXX")).string();
    // mkdtemp replaces the trailing XXXXXX in place, so the string must be a writable buffer.
    if (mkdtemp (pattern.data()) == nullptr)
        throw std::runtime_error ("cannot create a temporary home folder");
    root = pattern;

    const auto configHome = root + "/.config";
    const auto dataHome = root + "/.local/share";
    std::filesystem::create_directories (configHome);
    std::filesystem::create_directories (dataHome);
    std::filesystem::create_directories (root + "/Documents");

    setenv ("HOME", root.c_str(), 1);
    setenv ("XDG_CONFIG_HOME", configHome.c_str(), 1);
    setenv ("XDG_DATA_HOME", dataHome.c_str(), 1);
    setenv ("XDG_CACHE_HOME", (root + "/.cache").c_str(), 1);
    setenv ("XDG_DOCUMENTS_DIR", (root + "/Documents").c_str(), 1);
    unsetenv ("HX_PRESET");
}

TestHome::~TestHome()
{
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing in a destructor.
    std::filesystem::remove_all (root, ignored);
}

#endif
