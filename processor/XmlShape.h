#pragma once

#include <cstddef>

namespace XmlShape
{
    /** True when the text is one XML element, optionally preceded by white space,
        comments and processing instructions, whose elements nest at most maxDepth
        deep and whose tags, attributes, character references, comments, CDATA
        sections and processing instructions are all complete. A DOCTYPE is
        refused. Text after the element's end is not looked at.

        Element and attribute names are limited to ASCII name characters and
        white space inside tags to the four XML blanks, so that any text that
        passes is read by JUCE's parser with the same element structure: the
        nesting counted here is the depth of JUCE's recursion.

        The text must be valid UTF-8 without zero bytes. Runs without recursion. */
    bool isWellShaped (const char* text, size_t numBytes, int maxDepth) noexcept;
}
