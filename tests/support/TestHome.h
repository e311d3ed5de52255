#pragma once

#include <string>

/** Points HOME and the XDG folders at a new temporary folder for the life of the
    object and removes the folder afterwards. */
class TestHome
{
public:
    TestHome();
    ~TestHome();

    TestHome (const TestHome&) = delete;
    TestHome& operator= (const TestHome&) = delete;

    const std::string& path() const { return root; }

private:
    std::string root;
};
