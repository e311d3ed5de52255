#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

/** The one XML parser for text from outside the program (state blocks, preset
    files, the stand-alone's settings file): expat, a streaming parser made for
    hostile input. The limits are enforced while reading, so a refused text stops
    at the first fault, and a DOCTYPE (the door to entity expansion and to other
    files) is refused wherever it appears.

    Kept free of JUCE so that the readers built on it compile quickly on their own. */
namespace StrictXml
{
    /** Largest text read; a real state block or preset is about 500 bytes. */
    inline constexpr size_t maxBytes = 1024 * 1024;

    /** Deepest element nesting accepted; a real document is at most four levels deep. */
    inline constexpr int maxDepth = 64;

    struct Rules
    {
        int maxDepth = StrictXml::maxDepth;

        /** Refuses comments, processing instructions, CDATA sections, any text
            but literal blanks between tags, and names other than ASCII ones: only
            what JUCE's own XML writer produces, elements with attributes. */
        bool plainElementsOnly = false;

        /** Stops at the root element's end tag and leaves what follows unread, as
            JUCE's reader did; otherwise the rest must be well-formed too. */
        bool endsAtRootElement = false;
    };

    /** The attributes of one start tag as expat hands them over: name, value,
        name, value, ..., then a null pointer. */
    class Attributes
    {
    public:
        explicit Attributes (const char* const* namesAndValuesToUse) noexcept : namesAndValues (namesAndValuesToUse) {}

        /** The value of the named attribute, or nothing when the tag has no such attribute. */
        std::optional<std::string_view> find (std::string_view name) const noexcept;

        /** True when every attribute name satisfies the predicate. */
        template <typename Predicate>
        bool allNames (Predicate&& predicate) const
        {
            for (auto* const* entry = namesAndValues; *entry != nullptr; entry += 2)
                if (! predicate (std::string_view (*entry)))
                    return false;

            return true;
        }

    private:
        const char* const* namesAndValues;
    };

    /** One start tag: its depth (1 for the root), name and attributes, and the
        byte offset at which it starts in the text. */
    struct StartTag
    {
        int depth;
        std::string_view name;
        const Attributes& attributes;
        size_t offset;
    };

    /** Receives the elements of a document as they are read. */
    class ElementVisitor
    {
    public:
        virtual ~ElementVisitor() = default;

        /** A start tag; answering false refuses the document. */
        virtual bool startElement (const StartTag& tag) = 0;

        /** The end of the element at this depth; endOffset is the byte just past its end tag. */
        virtual void endElement (int depth, size_t endOffset) { (void) depth; (void) endOffset; }
    };

    /** Reads the text as one UTF-8 XML document under the rules and reports its
        elements to the visitor. True when the document is well-formed, holds no
        DOCTYPE, nests at most rules.maxDepth deep, meets the other rules and the
        visitor refused none of its elements. The caller bounds the text's size. */
    bool read (std::string_view text, const Rules& rules, ElementVisitor& visitor);

    /** Compares two ASCII names without regard to case (as JUCE compares tag names). */
    bool equalsIgnoringCase (std::string_view a, std::string_view b) noexcept;
}
