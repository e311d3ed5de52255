/*
 * Checks, in one forward pass with no recursion and no tree, that a byte buffer holds a single
 * complete XML element nested no deeper than a limit. Scanner keeps a cursor that only moves
 * forward, the fixed end and a depth counter. scanDocument skips the prolog, reads the root start
 * tag, then takes content items one at a time until end tags bring depth back to zero. A start tag
 * closed by '>' raises depth and an end tag lowers it, so depth always counts the elements still
 * open.
 */
#include "XmlShape.h"

#include <cstring>

namespace
{
    bool isBlank (char c) noexcept { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
    bool isAsciiLetter (char c) noexcept { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
    bool isDigit (char c) noexcept { return c >= '0' && c <= '9'; }
    // A byte of 0x80 or above is never a name character, so a tag or attribute name with non-ASCII
    // letters fails the check.
    bool isNameStart (char c) noexcept { return isAsciiLetter (c) || c == '_' || c == ':'; }
    bool isNameChar (char c) noexcept { return isNameStart (c) || isDigit (c) || c == '-' || c == '.'; }

    int hexDigitValue (char c) noexcept
    {
        if (isDigit (c))            return c - '0';
        if (c >= 'a' && c <= 'f')   return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')   return c - 'A' + 10;
        return -1;
    }

    class Scanner
    {
    public:
        Scanner (const char* text, size_t numBytes, int maxDepthToAllow) noexcept
            : p (text), end (text + numBytes), maxDepth (maxDepthToAllow) {}

        bool scanDocument() noexcept
        {
            // skipMisc has already consumed comments, so a remaining "<!" can only be a DOCTYPE or
            // another declaration, and it is refused. Anything other than '<' here means there is
            // no element.
            if (! skipMisc() || startsWith ("<!") || ! startsWith ("<"))
                return false;

            if (! startTag())
                return false;

            // A self-closing root such as "<a/>" leaves depth at 0 and ends the scan at once.
            while (depth > 0)
                if (! contentItem())
                    return false;

            return true;
        }

    private:
        bool atEnd() const noexcept { return p == end; }

        bool startsWith (const char* s) const noexcept
        {
            const auto length = std::strlen (s);
            // The length is compared first, so memcmp never reads past end.
            return (size_t) (end - p) >= length && std::memcmp (p, s, length) == 0;
        }

        bool consume (char c) noexcept
        {
            if (atEnd() || *p != c)
                return false;

            ++p;
            return true;
        }

        bool skipBlanks() noexcept
        {
            const auto* start = p;

            while (! atEnd() && isBlank (*p))
                ++p;

            return p != start;
        }

        bool skipPast (const char* terminator) noexcept
        {
            const auto length = std::strlen (terminator);

            // If the terminator never appears before end, this returns false, so an unclosed
            // comment, CDATA section or processing instruction fails the document.
            for (; (size_t) (end - p) >= length; ++p)
            {
                if (std::memcmp (p, terminator, length) == 0)
                {
                    p += length;
                    return true;
                }
            }

            return false;
        }

        /** Blanks, comments and processing instructions before the element. */
        bool skipMisc() noexcept
        {
            for (;;)
            {
                skipBlanks();

                if (startsWith ("<!--"))
                {
                    p += 4;
                    if (! skipPast ("-->"))
                        return false;
                }
                else if (startsWith ("<?"))
                {
                    p += 2;
                    if (! skipPast ("?>"))
                        return false;
                }
                else
                {
                    return true;
                }
            }
        }

        bool name() noexcept
        {
            if (atEnd() || ! isNameStart (*p))
                return false;

            while (! atEnd() && isNameChar (*p))
                ++p;

            return true;
        }

        /** After '&': a named reference, or a decimal or hexadecimal character
            reference to a Unicode scalar value other than zero. */
        bool reference() noexcept
        {
            // A named reference is judged by its name's shape alone, so "&foo;" passes as well as
            // "&amp;".
            if (! consume ('#'))
                return name() && consume (';');

            const bool hex = consume ('x');
            long value = 0;
            int numDigits = 0;

            for (; ! atEnd() && *p != ';'; ++p)
            {
                const int digit = hex ? hexDigitValue (*p) : (isDigit (*p) ? *p - '0' : -1);

                // With at most seven digits the value stays far below the limit of long. Seven hex
                // digits reach 0xFFFFFFF and seven decimal digits reach 9999999, both above
                // 0x10FFFF, so the range test below still decides.
                if (digit < 0 || ++numDigits > 7)
                    return false;

                value = value * (hex ? 16 : 10) + digit;
            }

            // "&#x10FFFF;" passes. "&#0;", "&#xD800;", "&#x110000;" and "&#;" fail.
            const bool isScalarValue = value > 0 && value <= 0x10ffff && ! (value >= 0xd800 && value <= 0xdfff);
            return numDigits > 0 && isScalarValue && consume (';');
        }

        bool quotedValue() noexcept
        {
            if (atEnd() || (*p != '"' && *p != '\''))
                return false;

            const char quote = *p++;

            while (! atEnd() && *p != quote)
            {
                if (*p == '&')
                {
                    ++p;
                    if (! reference())
                        return false;
                }
                else
                {
                    ++p;
                }
            }

            return consume (quote);
        }

        /** At '<' of a start tag: the tag with its attributes, "/>" or ">". */
        bool startTag() noexcept
        {
            // This steps over the '<' the caller has already seen.
            ++p;

            if (! name())
                return false;

            for (;;)
            {
                const bool hadBlank = skipBlanks();

                if (startsWith ("/>"))
                {
                    p += 2;
                    return true;
                }

                // Depth is raised before it is compared. With maxDepth 2, the third nested start
                // tag makes depth 3 and fails the scan.
                if (consume ('>'))
                    return ++depth <= maxDepth;

                // An attribute must be preceded by a blank, so "<a b='1'c='2'>" fails.
                if (! hadBlank || ! name())
                    return false;

                skipBlanks();

                if (! consume ('='))
                    return false;

                skipBlanks();

                if (! quotedValue())
                    return false;
            }
        }

        /** One piece of an element's content: markup, a reference or a character. */
        bool contentItem() noexcept
        {
            if (atEnd())
                return false;

            if (*p == '&')
            {
                ++p;
                return reference();
            }

            if (*p != '<')
            {
                ++p;
                return true;
            }

            // Comments, CDATA sections and processing instructions are skipped whole, so nothing
            // inside them can change depth.
            if (startsWith ("<!--"))      { p += 4; return skipPast ("-->"); }
            if (startsWith ("<![CDATA[")) { p += 9; return skipPast ("]]>"); }
            if (startsWith ("<?"))        { p += 2; return skipPast ("?>"); }

            if (startsWith ("</"))
            {
                p += 2;

                if (! name())
                    return false;

                skipBlanks();

                if (! consume ('>'))
                    return false;

                // When this brings depth to zero, the loop in scanDocument ends and the text after
                // it is never read.
                --depth;
                return true;
            }

            return startTag();
        }

        // p moves only forward and never past end. depth counts elements whose start tag has been
        // read but whose end tag has not.
        const char* p;
        const char* const end;
        const int maxDepth;
        int depth = 0;
    };
}

namespace XmlShape
{
    // Each call builds a fresh Scanner, so no state carries over from one document to the next.
    bool isWellShaped (const char* text, size_t numBytes, int maxDepth) noexcept
    {
        return Scanner (text, numBytes, maxDepth).scanDocument();
    }
}
