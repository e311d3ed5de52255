/*
 * Wraps expat so that one call of read parses a whole text in a single pass and hands each start
 * and end tag to the caller's visitor, with its depth and byte offsets. A Reading binds parser,
 * text, rules and visitor, installs the callbacks, and its flags record whether a callback stopped
 * the parser and whether that stop accepted or refused the text. Any refusal (too deep, a DOCTYPE,
 * a non-plain construct or name, or a visitor answering false) halts parsing at the first fault.
 * With endsAtRootElement, the root's end tag stops parsing as a success and leaves the rest
 * unread.
 */
#include "StrictXml.h"

#include <expat.h>

#include <climits>
#include <cstring>
#include <memory>

namespace
{
    bool isBlank (char c) noexcept { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
    bool isAsciiLetter (char c) noexcept { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
    bool isAsciiNameStart (char c) noexcept { return isAsciiLetter (c) || c == '_' || c == ':'; }
    // Names may hold ASCII letters, digits, '_', ':', '-' and '.', and must start with a letter,
    // '_' or ':'; "a-1" passes, "1a" and any non-ASCII byte fail.
    bool isAsciiNameChar (char c) noexcept { return isAsciiNameStart (c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }
    char toLowerAscii (char c) noexcept { return c >= 'A' && c <= 'Z' ? (char) (c - 'A' + 'a') : c; }

    bool isAsciiName (std::string_view name) noexcept
    {
        if (name.empty() || ! isAsciiNameStart (name.front()))
            return false;

        for (const auto c : name)
            if (! isAsciiNameChar (c))
                return false;

        return true;
    }

    struct ParserDeleter
    {
        // Lets the unique_ptr in read free the parser on every return path.
        void operator() (XML_Parser parser) const noexcept { XML_ParserFree (parser); }
    };

    using ScopedParser = std::unique_ptr<std::remove_pointer_t<XML_Parser>, ParserDeleter>;

    /** One reading of one document: the state that expat's callbacks share. */
    class Reading
    {
    public:
        Reading (XML_Parser parserToUse, std::string_view textToRead, const StrictXml::Rules& rulesToUse, StrictXml::ElementVisitor& visitorToUse)
            : parser (parserToUse), text (textToRead), rules (rulesToUse), visitor (visitorToUse)
        {
            // Every callback recovers this Reading from the user data, so it has to be set before
            // XML_Parse runs.
            XML_SetUserData (parser, this);
            XML_SetElementHandler (parser, startElement, endElement);
            // Installed whatever the rules say, so a DOCTYPE is refused even when
            // plainElementsOnly is off.
            XML_SetStartDoctypeDeclHandler (parser, refuseDoctype);

            if (rules.plainElementsOnly)
            {
                XML_SetCommentHandler (parser, refuseComment);
                XML_SetProcessingInstructionHandler (parser, refuseProcessingInstruction);
                XML_SetStartCdataSectionHandler (parser, refuseCdata);
                XML_SetCharacterDataHandler (parser, checkText);
            }
        }

        bool run()
        {
            // The whole text goes in one call marked final; read has already bounded its size to
            // fit the int.
            const auto status = XML_Parse (parser, text.data(), (int) text.size(), XML_TRUE);

            if (refused)
                return false;

            // Stopping at the root's end makes XML_Parse report XML_ERROR_ABORTED, which counts as
            // success only when reachedRootEnd is set. A refusal also aborts, which is why refused
            // is checked first.
            return status == XML_STATUS_OK || (reachedRootEnd && XML_GetErrorCode (parser) == XML_ERROR_ABORTED);
        }

    private:
        static Reading& of (void* userData) noexcept { return *static_cast<Reading*> (userData); }

        void stop (bool accepted) noexcept
        {
            // Only the first stop counts, so a later call cannot turn an acceptance into a refusal
            // or the reverse.
            if (stopped)
                return;

            stopped = true;
            refused = ! accepted;
            XML_StopParser (parser, XML_FALSE);
        }

        /** Where the event being reported starts in the text, and how many bytes it spans. */
        std::string_view currentSource() const noexcept
        {
            const auto index = XML_GetCurrentByteIndex (parser);
            const auto count = XML_GetCurrentByteCount (parser);

            // Gives an empty view with a null data pointer when expat has no position; endElement
            // then reports offset 0.
            if (index < 0 || count < 0 || (size_t) index > text.size())
                return {};

            return text.substr ((size_t) index, (size_t) count);
        }

        static void XMLCALL startElement (void* userData, const XML_Char* name, const XML_Char** attributes)
        {
            auto& reading = of (userData);

            if (reading.stopped)
                return;

            const StrictXml::Attributes tagAttributes { attributes };
            const std::string_view tagName { name };

            // Depth rises before the check, so the root is 1; under maxDepth 62, a 63rd level is
            // refused.
            if (++reading.depth > reading.rules.maxDepth)
                return reading.stop (false);

            if (reading.rules.plainElementsOnly
                 && ! (isAsciiName (tagName) && tagAttributes.allNames (isAsciiName)))
                return reading.stop (false);

            // The byte index of the start tag's '<'.
            const auto offset = XML_GetCurrentByteIndex (reading.parser);

            if (! reading.visitor.startElement ({ reading.depth, tagName, tagAttributes, offset < 0 ? 0 : (size_t) offset }))
                reading.stop (false);
        }

        static void XMLCALL endElement (void* userData, const XML_Char*)
        {
            auto& reading = of (userData);

            if (reading.stopped)
                return;

            const auto source = reading.currentSource();
            // The end offset is the end tag's index plus its byte count; in "<a></a>" that is 3 +
            // 4 = 7, just past the '>'.
            reading.visitor.endElement (reading.depth, source.data() != nullptr ? (size_t) (source.data() - reading.text.data()) + source.size() : 0);

            // Decremented after the visitor call, so the visitor sees the depth of the element
            // that ends, 1 for the root.
            if (--reading.depth == 0 && reading.rules.endsAtRootElement)
            {
                reading.reachedRootEnd = true;
                reading.stop (true);
            }
        }

        static void XMLCALL refuseDoctype (void* userData, const XML_Char*, const XML_Char*, const XML_Char*, int)
        {
            of (userData).stop (false);
        }

        // These handlers are installed only under plainElementsOnly.
        static void XMLCALL refuseComment (void* userData, const XML_Char*) { of (userData).stop (false); }
        static void XMLCALL refuseProcessingInstruction (void* userData, const XML_Char*, const XML_Char*) { of (userData).stop (false); }
        static void XMLCALL refuseCdata (void* userData) { of (userData).stop (false); }

        /** Only literal blanks may stand between tags: a reference that stands
            for a blank counts as text, so the raw source is what is checked. */
        static void XMLCALL checkText (void* userData, const XML_Char*, int)
        {
            auto& reading = of (userData);

            if (reading.stopped)
                return;

            const auto source = reading.currentSource();

            // Checks the raw bytes rather than the decoded text, so "&#32;" is refused because its
            // source starts with '&'.
            for (const auto c : source)
                if (! isBlank (c))
                    return reading.stop (false);
        }

        XML_Parser parser;
        std::string_view text;
        const StrictXml::Rules& rules;
        StrictXml::ElementVisitor& visitor;
        int depth = 0;
        bool stopped = false, refused = false, reachedRootEnd = false;
    };
}

namespace StrictXml
{
    std::optional<std::string_view> Attributes::find (std::string_view name) const noexcept
    {
        // Walks name/value pairs until a null name and returns the first name that matches.
        for (auto* const* entry = namesAndValues; *entry != nullptr; entry += 2)
            if (name == entry[0])
                return std::string_view (entry[1]);

        return std::nullopt;
    }

    bool read (std::string_view text, const Rules& rules, ElementVisitor& visitor)
    {
        // XML_Parse takes its length as an int.
        if (text.size() > (size_t) INT_MAX)
            return false;

        // UTF-8 whatever the document declares: the text was checked as UTF-8, and
        // an encoding of its own choosing must not change how its bytes are read.
        const ScopedParser parser { XML_ParserCreate ("UTF-8") };

        // Parser creation can fail; the text is then refused.
        if (parser == nullptr)
            return false;

        // The temporary Reading lives until run returns, as long as the callbacks need it.
        return Reading (parser.get(), text, rules, visitor).run();
    }

    bool equalsIgnoringCase (std::string_view a, std::string_view b) noexcept
    {
        if (a.size() != b.size())
            return false;

        // Only ASCII letters are folded, so "Properties" matches "PROPERTIES"; every other byte
        // must match exactly.
        for (size_t i = 0; i < a.size(); ++i)
            if (toLowerAscii (a[i]) != toLowerAscii (b[i]))
                return false;

        return true;
    }
}
