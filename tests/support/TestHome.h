#pragma once

#include <string>

/** Keeps every file the tests write below a temporary home folder.
    On Linux it points HOME and the XDG folders at a new temporary folder for the life of
    the object and removes the folder afterwards. Windows takes the documents and
    application-data folders from the user's profile, which a process cannot move, so
    there the test runner starts the tests under a private Wine prefix whose user is
    named like a temporary home; the object checks that and refuses to run otherwise. */
class TestHome
{
public:
    TestHome();
    ~TestHome();

    TestHome (const TestHome&) = delete;
    TestHome& operator= (const TestHome&) = delete;

    const std::string& path() const { return root; }

    /** The name every temporary home folder starts with. */
    static constexpr const char* namePrefix = "halcyne-test-home-";

private:
    std::string root;
};
