#include "TestHome.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

TestHome::TestHome()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "halcyne-test-home-XXXXXX").string();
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
    std::filesystem::remove_all (root, ignored);
}
