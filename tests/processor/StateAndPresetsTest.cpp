/*
 * Tests saving and restoring parameter state, both as binary blocks through
 * get/setStateInformation and as user preset XML files in a folder under the user's documents. A
 * restore must accept any well-formed PARAMS tree, clamping or defaulting bad values, and must
 * refuse everything else without changing anything. Many restores run under a deadline, so a
 * reader that hangs fails the test instead of stalling it. The markup table is shared between
 * block restores and preset loads, so both paths face the same cases. Preset tests run below a
 * temporary home made by the test runner and delete the kestrune folder before and after each
 * test.
 */
#include "ProcessorTestSupport.h"
#include "support/BinaryXml.h"
#include "support/Deadline.h"

#include "StrictXml.h"
#include "StrictText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#if ! JUCE_WINDOWS
 #include <sys/stat.h>
#endif
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace
{
    // Plain defaults keyed by id, for tests that need a parameter's default rather than its
    // current value.
    const std::map<juce::String, float> defaults {
        { ParameterIds::morbel, 3.0f }, { ParameterIds::detune, 0.3f }, { ParameterIds::span, 0.6f }, { ParameterIds::valve, 0.0f },
        { ParameterIds::width, 0.6f }, { ParameterIds::mix, 0.85f }, { ParameterIds::drive, 0.0f }, { ParameterIds::drift, 0.0f },
        { ParameterIds::freeze, 0.0f }, { ParameterIds::animate, 1.0f }, { ParameterIds::bypass, 0.0f }, { ParameterIds::studio, 0.0f },
    };

    // Compares only the ids in the map; parameters not listed are not checked.
    void expectValues (HalcyneAudioProcessor& processor, const std::map<juce::String, float>& expected)
    {
        for (const auto& [id, value] : expected)
            EXPECT_NEAR (parameterValue (processor, id.toRawUTF8()), value, 1.0e-5f) << id;
    }

    /** Every parameter holds a finite value inside its range. */
    void expectLegalValues (HalcyneAudioProcessor& processor)
    {
        for (auto* parameter : processor.getParameters())
        {
            auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
            ASSERT_NE (ranged, nullptr);
            // parameterValue returns plain values, the same units as the normalisable range's
            // start and end, so no conversion is needed for the bounds check.
            const auto value = parameterValue (processor, ranged->paramID.toRawUTF8());
            const auto& range = ranged->getNormalisableRange();
            EXPECT_TRUE (std::isfinite (value)) << ranged->paramID;
            EXPECT_GE (value, range.start) << ranged->paramID;
            EXPECT_LE (value, range.end) << ranged->paramID;
        }
    }

    /** The tree as it would be saved next: "PARAMS" with one "PARAM" per
        parameter, each carrying the parameter's current value. */
    void expectCompleteTree (HalcyneAudioProcessor& processor, const juce::XmlElement& xml)
    {
        EXPECT_EQ (xml.getTagName(), "PARAMS");
        // The root carries no attributes and exactly one child per parameter, so duplicates or
        // strangers carried over from a restored tree would change the count.
        EXPECT_EQ (xml.getNumAttributes(), 0);
        EXPECT_EQ (xml.getNumChildElements(), processor.getParameters().size());

        for (auto* parameter : processor.getParameters())
        {
            const auto id = dynamic_cast<juce::RangedAudioParameter*> (parameter)->paramID;
            // Children are found by id, not by position, so the order in which they are written is
            // not pinned.
            const auto* child = xml.getChildByAttribute ("id", id);
            ASSERT_NE (child, nullptr) << id;
            EXPECT_EQ (child->getTagName(), "PARAM");
            ASSERT_TRUE (child->hasAttribute ("value")) << id;
            // Values are stored as text, so they are parsed back and compared within 1e-5 instead
            // of exactly.
            EXPECT_NEAR (child->getStringAttribute ("value").getFloatValue(), parameterValue (processor, id.toRawUTF8()), 1.0e-5f) << id;
        }
    }

    juce::MemoryBlock stateOf (HalcyneAudioProcessor& processor)
    {
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        return block;
    }

    /** A "PARAMS" root around `levels` nested elements. */
    std::string nestedTree (int levels)
    {
        // For levels 2 the text is <PARAMS><a><a></a></a></PARAMS>; the root adds one more level
        // than levels. "<PARAMS>" is eight characters, which callers strip with substr(8) to
        // splice the nesting into another root.
        std::string text = "<PARAMS>";

        for (int i = 0; i < levels; ++i)
            text += "<a>";

        for (int i = 0; i < levels; ++i)
            text += "</a>";

        return text + "</PARAMS>";
    }

    /** A tree that sets morbel to 1.5, padded with a comment to `size` bytes. */
    std::string paddedTree (size_t size)
    {
        // The head opens a comment after the single child, so every padding byte sits inside that
        // comment and the tree still reads as morbel 1.5.
        const std::string head = R"(<PARAMS><PARAM id="morbel" value="1.5"/><!--)";
        const std::string tail = "--></PARAMS>";
        // The padding fills the gap exactly, so the result is size bytes long; size must be at
        // least head and tail together.
        return head + std::string (size - head.size() - tail.size(), 'x') + tail;
    }

    void restore (HalcyneAudioProcessor& processor, const juce::MemoryBlock& block)
    {
        processor.setStateInformation (block.getData(), (int) block.getSize());
    }

    /** restore, failing the test when it does not return within a few seconds. */
    void restoreWithinDeadline (HalcyneAudioProcessor& processor, const juce::MemoryBlock& block, const std::string& what)
    {
        // The lambda returns true only to give finishWithin a result; only the time taken matters
        // here.
        finishWithin (5s, "restoring " + what, [&] { restore (processor, block); return true; });
    }

    /** Program 9, Studio skin, animation off: nothing at its default. */
    void makeEverythingNonDefault (HalcyneAudioProcessor& processor)
    {
        // Program 9 turns freeze on. With studio on, animate off and bypass on as well, all twelve
        // parameters differ from their defaults, so any restore that falls back to a default shows
        // up.
        processor.setCurrentProgram (9);
        setParameter (processor, ParameterIds::studio, 1.0f);
        setParameter (processor, ParameterIds::animate, 0.0f);
        setParameter (processor, ParameterIds::bypass, 1.0f);
    }
}

TEST (ProcessorState, RoundTripBringsBackAllTwelveParameters)
{
    HalcyneAudioProcessor saved;
    // Six parameters are moved off their defaults before saving. The receiving processor has
    // animate off and program 4, so each restored value must replace something different.
    setParameter (saved, ParameterIds::morbel, 5.5f);
    setParameter (saved, ParameterIds::detune, 0.123f);
    setParameter (saved, ParameterIds::mix, 0.33f);
    setParameter (saved, ParameterIds::freeze, 1.0f);
    setParameter (saved, ParameterIds::studio, 1.0f);
    setParameter (saved, ParameterIds::bypass, 1.0f);
    const auto block = stateOf (saved);
    const auto savedValues = parameterSnapshot (saved);

    HalcyneAudioProcessor running;
    setParameter (running, ParameterIds::animate, 0.0f);
    running.setCurrentProgram (4);
    restore (running, block);

    // Equal snapshots mean all twelve values came across, the ones left at their defaults
    // included.
    EXPECT_EQ (parameterSnapshot (running), savedValues);
    EXPECT_EQ (parameterValue (running, ParameterIds::animate), 1.0f);
    EXPECT_EQ (parameterValue (running, ParameterIds::freeze), 1.0f);
    EXPECT_EQ (parameterValue (running, ParameterIds::studio), 1.0f);

    // The program and name are not part of the state.
    EXPECT_EQ (running.getCurrentProgram(), 4);
    // The restored values no longer match program 4, yet the index and name remain as they were.
    EXPECT_EQ (running.getCurrentPresetName(), "Micromorbel");

    // A restart without HX_PRESET shows program 0's name whatever comes back.
    HalcyneAudioProcessor restarted;
    restore (restarted, block);
    EXPECT_EQ (parameterSnapshot (restarted), savedValues);
    EXPECT_EQ (restarted.getCurrentProgram(), 0);
    EXPECT_EQ (restarted.getCurrentPresetName(), "Instant Wall");

    // With HX_PRESET the chosen program's name stays and the stored values win.
    const ScopedEnvironmentVariable presetVariable ("HX_PRESET", std::string ("9"));
    HalcyneAudioProcessor restartedWithPreset;
    restore (restartedWithPreset, block);
    EXPECT_EQ (parameterSnapshot (restartedWithPreset), savedValues);
    EXPECT_EQ (restartedWithPreset.getCurrentProgram(), 9);
    EXPECT_EQ (restartedWithPreset.getCurrentPresetName(), "Frozen Monolith");
}

// Program 7 puts morbel at 6, the value looked up in the decoded tree below.
TEST (ProcessorState, BlockIsBinaryXmlOfTheParameterTree)
{
    HalcyneAudioProcessor processor;
    processor.setCurrentProgram (7);
    const auto block = stateOf (processor);

    // getXmlFromBinary reads the copyXmlToBinary format, so a null result would mean the block is
    // not in that format.
    const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    ASSERT_NE (xml, nullptr);
    expectCompleteTree (processor, *xml);
    // The decoded morbel must be program 7's 6 at the tighter 1e-6 tolerance.
    EXPECT_NEAR (xml->getChildByAttribute ("id", ParameterIds::morbel)->getDoubleAttribute ("value"), 6.0, 1.0e-6);
}

// A lowercase root is still accepted; its two children set morbel to 6.5 and studio on.
TEST (ProcessorState, RootTagIsComparedWithoutCase)
{
    HalcyneAudioProcessor processor;
    restore (processor, binaryXml (R"(<params><PARAM id="morbel" value="6.5"/><PARAM id="studio" value="1"/></params>)"));
    EXPECT_NEAR (parameterValue (processor, ParameterIds::morbel), 6.5f, 1.0e-5f);
    EXPECT_EQ (parameterValue (processor, ParameterIds::studio), 1.0f);

    // The tree keeps its own type, so the next state is written as before.
    const auto block = stateOf (processor);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    ASSERT_NE (xml, nullptr);
    expectCompleteTree (processor, *xml);
}

namespace
{
    // A real state block for program 2, which the truncation cases below cut down.
    juce::MemoryBlock validBlock()
    {
        HalcyneAudioProcessor source;
        source.setCurrentProgram (2);
        return stateOf (source);
    }

    // Keeps the first size bytes, or the whole block when size is larger.
    juce::MemoryBlock truncated (const juce::MemoryBlock& block, size_t size)
    {
        return { block.getData(), juce::jmin (size, block.getSize()) };
    }

    // Fills size bytes from a seeded generator, so each case is the same on every run.
    juce::MemoryBlock randomBytes (size_t size, juce::int64 seed, bool withBinaryXmlHeader)
    {
        juce::Random random (seed);
        juce::MemoryBlock block (size);

        for (size_t i = 0; i < size; ++i)
            block[i] = (char) random.nextInt (256);

        if (withBinaryXmlHeader)
        {
            // copyXmlToBinary's magic number and a length that covers the block.
            const juce::uint32 header[] = { juce::ByteOrder::swapIfBigEndian ((juce::uint32) 0x21324356),
                                            juce::ByteOrder::swapIfBigEndian ((juce::uint32) (size - 8)) };
            // The header overwrites the first eight random bytes; its length field, size minus 8,
            // counts exactly the bytes that follow.
            block.copyFrom (header, 0, sizeof (header));
        }

        return block;
    }

    juce::MemoryBlock headerClaimingMoreThanItHolds()
    {
        // Forty bytes of a real block: the eight-byte header and 32 bytes of text.
        auto block = truncated (validBlock(), 40);
        const auto hugeLength = juce::ByteOrder::swapIfBigEndian ((juce::uint32) 0x7fffffff);
        // The length field sits at byte offset 4; 0x7fffffff claims far more than the 32 bytes
        // present.
        block.copyFrom (&hugeLength, 4, sizeof (hugeLength));
        return block;
    }

    struct IgnoredBlockCase
    {
        const char* name;
        juce::MemoryBlock block;
    };

    // Every block here must leave the processor untouched: cut blocks, random bytes, text that is
    // not a PARAMS tree, and inputs the checked reader refuses before parsing.
    std::vector<IgnoredBlockCase> ignoredBlocks()
    {
        const auto valid = validBlock();
        return {
            { "one byte", truncated (valid, 1) },
            { "header only", truncated (valid, 8) },
            { "truncated in the first element", truncated (valid, 20) },
            { "truncated to half", truncated (valid, valid.getSize() / 2) },
            { "length field beyond the block", headerClaimingMoreThanItHolds() },
            { "random bytes", randomBytes (600, 7, false) },
            { "random bytes behind a binary XML header", randomBytes (600, 11, true) },
            { "text that is not XML", binaryXml ("morbel=8; mix=1") },
            { "another root element", binaryXml (R"(<STATE><PARAM id="morbel" value="1"/><PARAM id="mix" value="0"/></STATE>)") },
            { "a root named like a child", binaryXml (R"(<PARAM id="morbel" value="1"/>)") },
            // Hostile blocks: each hangs, crashes or misreads JUCE's XML reader when handed to it unchecked.
            { "invalid UTF-8 in an attribute value", binaryXml ("<PARAMS><PARAM id=\"detune\" value=\"0\xa3\x93\xa6/><PARAM id=\"mix\" value=\"0.85\"/></PARAMS>") },
            { "an overlong encoding", binaryXml ("<PARAMS><PARAM id=\"mix\" value=\"\xc0\xb1\"/></PARAMS>") },
            { "an encoded surrogate", binaryXml ("<PARAMS><PARAM id=\"mix\" value=\"1\xed\xa0\x80\"/></PARAMS>") },
            { "a sequence cut at the end", binaryXml ("<PARAMS><PARAM id=\"mix\" value=\"0.1\"/></PARAMS>\xe2\x82") },
            { "30,000 levels deep", binaryXml (nestedTree (30000)) },
            { "one level deeper than allowed", binaryXml (R"(<PARAMS><PARAM id="morbel" value="1.5"/>)" + nestedTree (StrictXml::maxDepth).substr (8)) },
            { "larger than the cap", binaryXml (paddedTree (StrictXml::maxBytes + 1)) },
            { "a DOCTYPE whose entity expands into elements", binaryXml (R"(<!DOCTYPE PARAMS [<!ENTITY e "<PARAM id='morbel' value='1.5'/>">]><PARAMS>&e;</PARAMS>)") },
            { "markup inside an entity reference", binaryXml (R"(<PARAMS>&<PARAM id="morbel" value="1.5"/>;</PARAMS>)") },
            { "a comment inside a tag", binaryXml (R"(<PARAMS><PARAM id="morbel" value="1.5" <!-- x --> /></PARAMS>)") },
            { "a gap after the opening bracket", binaryXml (R"(<PARAMS>< PARAM id="morbel" value="1.5"/></PARAMS>)") },
            { "an unterminated comment", binaryXml (R"(<PARAMS><PARAM id="morbel" value="1.5"/><!-- </PARAMS>)") },
            { "a character reference beyond Unicode", binaryXml (R"(<PARAMS><PARAM id="mix" value="&#x110000;"/></PARAMS>)") },
            { "a character reference to zero", binaryXml (R"(<PARAMS><PARAM id="morbel" value="1.5" note="&#0;"/></PARAMS>)") },
            { "a raw '<' inside an attribute value", binaryXml (R"(<PARAMS><PARAM id="morbel" value="6" note="</a></PARAMS>"/></PARAMS>)") },
            { "an undefined entity", binaryXml (R"(<PARAMS><PARAM id="morbel" value="1.5"/>&e;</PARAMS>)") },
            { "a DOCTYPE without declarations", binaryXml (R"(<!DOCTYPE PARAMS><PARAMS><PARAM id="morbel" value="1.5"/></PARAMS>)") },
            { "entities that expand a billion times", binaryXml (R"(<!DOCTYPE PARAMS [<!ENTITY a "aaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;"><!ENTITY c "&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;"><!ENTITY d "&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;"><!ENTITY e "&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;"><!ENTITY f "&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;"><!ENTITY g "&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;"><!ENTITY h "&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;"><!ENTITY i "&h;&h;&h;&h;&h;&h;&h;&h;&h;&h;">]><PARAMS><PARAM id="morbel" value="1.5" note="&i;"/></PARAMS>)") },
            { "an attribute given twice", binaryXml (R"(<PARAMS><PARAM id="morbel" value="1.5" value="2"/></PARAMS>)") },
            { "an XML declaration after a blank", binaryXml (R"( <?xml version="1.0"?><PARAMS><PARAM id="morbel" value="1.5"/></PARAMS>)") },
            { "UTF-16 text", binaryXml (std::string ("<\0P\0A\0R\0A\0M\0S\0/\0>\0", 18)) },
        };
    }
}

TEST (ProcessorState, BlocksThatAreNotAParameterTreeChangeNothing)
{
    auto cases = ignoredBlocks();

    // Random text with invalid UTF-8 inside a real tree: JUCE's reader walked past the end of some.
    const std::string valid = R"(<PARAMS><PARAM id="morbel" value="1.5"/><PARAM id="mix" value="0.25"/></PARAMS>)";

    // Sixty-four seeded variants of a valid tree, each with four bytes overwritten with values
    // from 0x80 to 0xFF.
    for (int seed = 0; seed < 64; ++seed)
    {
        juce::Random random (seed);
        auto text = valid;
        // nextInt returns 0 up to size − 5, so the four overwritten bytes always stay inside the
        // text.
        const auto at = (size_t) random.nextInt ((int) text.size() - 4);

        for (size_t i = 0; i < 4; ++i)
            text[at + i] = (char) (0x80 + random.nextInt (0x80));

        // Random high bytes can still happen to form valid UTF-8; only variants that do not are
        // added, because a valid result could be a readable tree.
        if (! StrictText::isValidUtf8 (text.data(), text.size()))
            cases.push_back ({ "random invalid UTF-8", binaryXml (text) });
    }

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (testCase.name);
        // A fresh processor for each case, so one case's result cannot carry into the next.
        HalcyneAudioProcessor processor;
        makeEverythingNonDefault (processor);
        const auto before = parameterSnapshot (processor);

        // Runs under the five-second deadline, so a case that hangs the reader fails by name.
        restoreWithinDeadline (processor, testCase.block, testCase.name);

        EXPECT_EQ (parameterSnapshot (processor), before);
        // The index and name must survive as well as the values.
        EXPECT_EQ (processor.getCurrentProgram(), 9);
        EXPECT_EQ (processor.getCurrentPresetName(), "Frozen Monolith");
    }

    HalcyneAudioProcessor processor;
    makeEverythingNonDefault (processor);
    const auto before = parameterSnapshot (processor);
    // A null pointer, a zero size and a negative size must each be ignored as well.
    processor.setStateInformation (nullptr, 64);
    processor.setStateInformation (validBlock().getData(), 0);
    processor.setStateInformation (validBlock().getData(), -5);
    EXPECT_EQ (parameterSnapshot (processor), before);
}

// Every prefix length from 0 up to one byte short of the full block. Whether the prefix is refused
// or read in part, values must stay legal and the selection unchanged.
TEST (ProcessorState, BlockCutAnywhereLeavesLegalValuesAndTheName)
{
    const auto valid = validBlock();

    for (size_t size = 0; size < valid.getSize(); ++size)
    {
        SCOPED_TRACE (size);
        HalcyneAudioProcessor processor;
        makeEverythingNonDefault (processor);

        restore (processor, truncated (valid, size));

        expectLegalValues (processor);
        EXPECT_EQ (processor.getCurrentProgram(), 9);
        EXPECT_EQ (processor.getCurrentPresetName(), "Frozen Monolith");
    }
}

namespace
{
    struct MalformedTreeCase
    {
        const char* name;
        std::string xml;
        std::map<juce::String, float> expected; // parameters not named here keep their values
    };

    // Computed once, on first use: the snapshot of a processor after makeEverythingNonDefault,
    // which each malformed case's expectations are laid over.
    const std::map<juce::String, float>& programNineWithStudio()
    {
        // Building the snapshot needs a processor of its own, so a lambda makes one and keeps only
        // the values.
        static const auto values = []
        {
            HalcyneAudioProcessor processor;
            makeEverythingNonDefault (processor);
            return parameterSnapshot (processor);
        }();
        return values;
    }

    // expected lists only parameters the case changes; every other parameter keeps its program-9
    // value. A listed parameter whose value is missing, not a number or not finite goes to its
    // default, a number out of range is clamped, an off-step value snaps to the step (morbel 4.567
    // becomes 4.57 with step 0.01, freeze 0.7 becomes 1), and of duplicate ids the last one wins.
    std::vector<MalformedTreeCase> malformedTrees()
    {
        return {
            { "no children", "<PARAMS/>", {} },
            { "values missing", R"(<PARAMS><PARAM id="morbel"/><PARAM id="mix"/><PARAM id="studio"/></PARAMS>)", { { ParameterIds::morbel, 3.0f }, { ParameterIds::mix, 0.85f }, { ParameterIds::studio, 0.0f } } },
            { "only some parameters", R"(<PARAMS><PARAM id="morbel" value="5"/><PARAM id="freeze" value="1"/></PARAMS>)", { { ParameterIds::morbel, 5.0f }, { ParameterIds::freeze, 1.0f } } },
            { "an older preset without studio", R"(<PARAMS><PARAM id="morbel" value="2"/><PARAM id="mix" value="0.5"/><PARAM id="animate" value="1"/></PARAMS>)", { { ParameterIds::morbel, 2.0f }, { ParameterIds::mix, 0.5f }, { ParameterIds::animate, 1.0f } } },
            { "above the range", R"(<PARAMS><PARAM id="morbel" value="100"/><PARAM id="mix" value="3.5"/><PARAM id="freeze" value="7"/><PARAM id="studio" value="2"/></PARAMS>)", { { ParameterIds::morbel, 8.0f }, { ParameterIds::mix, 1.0f }, { ParameterIds::freeze, 1.0f }, { ParameterIds::studio, 1.0f } } },
            { "below the range", R"(<PARAMS><PARAM id="morbel" value="-40"/><PARAM id="detune" value="-0.5"/><PARAM id="animate" value="-1"/></PARAMS>)", { { ParameterIds::morbel, 1.0f }, { ParameterIds::detune, 0.0f }, { ParameterIds::animate, 0.0f } } },
            { "far beyond float", R"(<PARAMS><PARAM id="morbel" value="1e300"/><PARAM id="width" value="-1e300"/></PARAMS>)", { { ParameterIds::morbel, 8.0f }, { ParameterIds::width, 0.0f } } },
            { "not numbers", R"(<PARAMS><PARAM id="morbel" value="loud"/><PARAM id="mix" value=""/><PARAM id="drive" value="0.5x"/><PARAM id="studio" value="yes"/><PARAM id="span" value="-"/></PARAMS>)", { { ParameterIds::morbel, 3.0f }, { ParameterIds::mix, 0.85f }, { ParameterIds::drive, 0.0f }, { ParameterIds::studio, 0.0f }, { ParameterIds::span, 0.6f } } },
            { "not finite", R"(<PARAMS><PARAM id="morbel" value="nan"/><PARAM id="mix" value="NaN"/><PARAM id="drive" value="inf"/><PARAM id="drift" value="-inf"/><PARAM id="valve" value="1e999"/><PARAM id="freeze" value="nan"/></PARAMS>)", { { ParameterIds::morbel, 3.0f }, { ParameterIds::mix, 0.85f }, { ParameterIds::drive, 0.0f }, { ParameterIds::drift, 0.0f }, { ParameterIds::valve, 0.0f }, { ParameterIds::freeze, 0.0f } } },
            { "exponents beyond any int", R"(<PARAMS><PARAM id="morbel" value="1e99999999999"/><PARAM id="mix" value="-1e99999999999"/><PARAM id="width" value="1e-99999999999"/></PARAMS>)", { { ParameterIds::morbel, 3.0f }, { ParameterIds::mix, 0.85f }, { ParameterIds::width, 0.6f } } },
            { "blanks around numbers", R"(<PARAMS><PARAM id="morbel" value=" 4.5 "/></PARAMS>)", { { ParameterIds::morbel, 4.5f } } },
            { "off the step", R"(<PARAMS><PARAM id="morbel" value="4.567"/><PARAM id="freeze" value="0.7"/></PARAMS>)", { { ParameterIds::morbel, 4.57f }, { ParameterIds::freeze, 1.0f } } },
            { "duplicates and strangers", R"(<PARAMS><PARAM id="morbel" value="7"/><PARAM id="morbel" value="2"/><PARAM id="volume" value="11"/><OTHER id="mix" value="0.25"/><PARAM value="0.9"/></PARAMS>)", { { ParameterIds::morbel, 2.0f }, { ParameterIds::mix, 0.25f } } },
            { "text and nesting", R"(<PARAMS>noise<PARAM id="drift" value="0.5"><PARAM id="drive" value="0.9"/></PARAM></PARAMS>)", { { ParameterIds::drift, 0.5f } } },
            // Shapes that the checked reader lets through.
            { "comments, CDATA, references and other scripts", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- W\xc3\xa4nde -->\n<PARAMS><![CDATA[<PARAM id=\"mix\" value=\"0\"/>]]><PARAM id=\"morbel\" value=\"&#53;\" note=\"\xe5\xa3\x81 &amp; \xf0\x9f\x8e\xb8\"/><?tool x?></PARAMS>", { { ParameterIds::morbel, 5.0f } } },
            { "references that spell the number", R"(<PARAMS><PARAM id="morbel" value="&#52;&#x2e;5"/><PARAM id="mix" value="&#32;0.25&#10;"/></PARAMS>)", { { ParameterIds::morbel, 4.5f }, { ParameterIds::mix, 0.25f } } },
            { "a reference in the number", R"(<PARAMS><PARAM id="morbel" value="4&amp;5"/></PARAMS>)", { { ParameterIds::morbel, 3.0f } } },
            { "another encoding declared", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><PARAMS><PARAM id=\"morbel\" value=\"2.5\" note=\"\xc3\xa9\"/></PARAMS>", { { ParameterIds::morbel, 2.5f } } },
            { "a processing instruction followed by text", "<PARAMS><?a?>x</PARAMS>", {} },
            { "nested as deep as allowed", R"(<PARAMS><PARAM id="morbel" value="5"/>)" + nestedTree (StrictXml::maxDepth - 1).substr (8), { { ParameterIds::morbel, 5.0f } } },
            { "text after the end and a zero byte", std::string (R"(<PARAMS><PARAM id="mix" value="0.5"/></PARAMS>)") + std::string (1, '\0') + "\xff junk", { { ParameterIds::mix, 0.5f } } },
            { "exactly as large as the cap", paddedTree (StrictXml::maxBytes - 9), { { ParameterIds::morbel, 1.5f } } },
        };
    }
}

TEST (ProcessorState, MalformedParameterTreesGiveLegalValues)
{
    for (const auto& testCase : malformedTrees())
    {
        SCOPED_TRACE (testCase.name);
        HalcyneAudioProcessor processor;
        makeEverythingNonDefault (processor);

        restoreWithinDeadline (processor, binaryXml (testCase.xml), testCase.name);

        // Starts from the program-9 snapshot and overlays the case's values; in "above the range",
        // morbel moves from 7 to the clamped 8.
        auto expected = programNineWithStudio();

        for (const auto& [id, value] : testCase.expected)
            expected[id] = value;

        // Values are checked for the named ids and for every other id, which must not have moved.
        expectValues (processor, expected);
        expectLegalValues (processor);
        EXPECT_EQ (processor.getCurrentProgram(), 9);
        EXPECT_EQ (processor.getCurrentPresetName(), "Frozen Monolith");

        // What is saved next is a complete tree again.
        const auto block = stateOf (processor);
        const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
        ASSERT_NE (xml, nullptr);
        expectCompleteTree (processor, *xml);
    }
}

namespace
{
    /** A tree with markup placed somewhere in it; when read, it sets morbel to
        1.5 and mix to 0.25. */
    struct MarkupCase
    {
        std::string name;
        std::string xml;
        // Also decides the load result in the preset test, where only trees marked isXml may load.
        bool isXml; // false where the markup may not stand there
    };

    /** Each kind of markup that XML allows besides elements, in each place of a
        tree, alone and with text right before and after it. JUCE's reader
        skipped a processing instruction, rolled back when text followed and never
        came back. */
    std::vector<MarkupCase> markupInEveryPlace()
    {
        struct Markup
        {
            const char* name;
            std::string text;
            // References are the only markup allowed inside an attribute value.
            bool isReference;
            // Whether the markup may stand in the prolog before the root; CDATA and references may
            // not.
            bool mayPrecedeRoot;
        };

        const Markup markups[] = {
            { "a processing instruction", "<?a?>", false, true },
            { "a processing instruction with data", "<?tool x=\"1\" ?>", false, true },
            { "a comment", "<!-- c -->", false, true },
            { "a CDATA section", R"(<![CDATA[<PARAM id="mix" value="0"/>]]>)", false, false },
            { "an entity reference", "&amp;", true, false },
            { "a character reference", "&#65;", true, false },
            { "a hexadecimal character reference", "&#x1F3B8;", true, false },
        };

        // morbel is left unclosed so each place can finish it either with "/>" or with ">", a
        // piece of content and "</PARAM>".
        const std::string morbel = R"(<PARAM id="morbel" value="1.5")", mix = R"(<PARAM id="mix" value="0.25"/>)";
        // Seven markups, each alone and between text, in five places: 70 cases.
        std::vector<MarkupCase> cases;

        for (const auto& markup : markups)
        {
            for (const bool withText : { false, true })
            {
                // With text the markup is wrapped as x…y, so a reader must go on parsing after the
                // markup instead of stopping there.
                const auto piece = withText ? "x" + markup.text + "y" : markup.text;
                const auto name = std::string (markup.name) + (withText ? " between text" : "");

                // Text may never precede the root, so the prolog case counts as XML only for
                // markup that may stand there, and only without text.
                cases.push_back ({ name + " before the root", piece + "<PARAMS>" + morbel + "/>" + mix + "</PARAMS>", markup.mayPrecedeRoot && ! withText });
                // Between and inside children, any of these markups is legal XML, with or without
                // text.
                cases.push_back ({ name + " between children", "<PARAMS>" + morbel + "/>" + piece + mix + "</PARAMS>", true });
                cases.push_back ({ name + " inside a child", "<PARAMS>" + morbel + ">" + piece + "</PARAM>" + mix + "</PARAMS>", true });
                // A reference between x and y is still a legal value, while every other markup in
                // an attribute is not.
                cases.push_back ({ name + " inside an attribute value", "<PARAMS>" + morbel + " note=\"" + piece + "\"/>" + mix + "</PARAMS>", markup.isReference });
                // Anything after the closing root tag, text included, is marked readable, because
                // reading ends at the root's end.
                cases.push_back ({ name + " after the root", "<PARAMS>" + morbel + "/>" + mix + "</PARAMS>" + piece, true });
            }
        }

        return cases;
    }

    // When the case is XML the two children must have been read; otherwise every value must equal
    // before.
    void expectReadOrUntouched (HalcyneAudioProcessor& processor, const MarkupCase& markupCase, const std::map<juce::String, float>& before)
    {
        auto expected = before;

        if (markupCase.isXml)
        {
            expected[ParameterIds::morbel] = 1.5f;
            expected[ParameterIds::mix] = 0.25f;
        }

        expectValues (processor, expected);
    }
}

TEST (ProcessorState, MarkupInEveryPlaceIsReadAsXmlReadsIt)
{
    for (const auto& markupCase : markupInEveryPlace())
    {
        SCOPED_TRACE (markupCase.name);
        HalcyneAudioProcessor processor;
        makeEverythingNonDefault (processor);
        // The snapshot is taken after the non-default setup, so both readable and refused cases
        // compare against the same values.
        const auto before = parameterSnapshot (processor);

        restoreWithinDeadline (processor, binaryXml (markupCase.xml), markupCase.name);

        expectReadOrUntouched (processor, markupCase, before);
        // The name stays whether the tree was read or not, because a block restore never changes
        // it.
        EXPECT_EQ (processor.getCurrentPresetName(), "Frozen Monolith");
    }
}

// NaN, -7 and infinity must reach the engine as morbel's default 3, mix clamped to 0, and drift's
// default 0.
TEST (ProcessorState, EngineNeverSeesAnIllegalValueFromAState)
{
    HalcyneAudioProcessor processor;
    // Prepared before the restore, so the block below runs on a ready engine.
    processor.prepareToPlay (44100.0, 64);
    restore (processor, binaryXml (R"(<PARAMS><PARAM id="morbel" value="nan"/><PARAM id="mix" value="-7"/><PARAM id="drift" value="inf"/></PARAMS>)"));

    juce::AudioBuffer<float> buffer (2, 64);
    buffer.clear();
    juce::MidiBuffer midi;
    // A single block is enough for the smoother targets to take the restored values.
    processor.processBlock (buffer, midi);

    EXPECT_EQ (processor.engine.smoothedLayers.getTargetValue(), 3.0f);
    EXPECT_EQ (processor.engine.smoothedMix.getTargetValue(), 0.0f);
    EXPECT_EQ (processor.engine.smoothedDrift.getTargetValue(), 0.0f);
}

//==============================================================================
class UserPresets : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Only ever work below the temporary home that the test runner made.
        const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
        ASSERT_TRUE (home.getFileName().startsWith ("halcyne-test-home-")) << home.getFullPathName();
        documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
        // The documents folder must lie inside that temporary home, because the fixture deletes
        // the kestrune folder beneath it recursively.
        ASSERT_TRUE (documents.isAChildOf (home)) << documents.getFullPathName();

        kestrune = documents.getChildFile ("Kestrune");
        // Each test starts without the folder, so tests that expect it created or missing begin
        // from the same state.
        kestrune.deleteRecursively();
        // The folder the processor's getPresetFolder must return, two levels below kestrune.
        presetFolder = kestrune.getChildFile ("Halcyne").getChildFile ("Presets");
    }

    void TearDown() override { kestrune.deleteRecursively(); }

    // Lists files and folders directly in the preset folder by bare name, sorted with case
    // counted, without going through the processor's own listing.
    juce::StringArray fileNamesInPresetFolder() const
    {
        juce::StringArray names;

        for (const auto& file : presetFolder.findChildFiles (juce::File::findFilesAndDirectories, false))
            names.add (file.getFileName());

        names.sort (false);
        return names;
    }

    juce::File writePresetFolderFile (const juce::String& name, const juce::String& text)
    {
        // Creates the folder first, because SetUp removed it.
        presetFolder.createDirectory();
        const auto file = presetFolder.getChildFile (name);
        EXPECT_TRUE (file.replaceWithText (text));
        return file;
    }

    // Writes raw bytes unchanged, for content a juce::String could not carry, such as invalid
    // UTF-8 or a zero byte.
    juce::File writePresetFolderBytes (const juce::String& name, const std::string& bytes)
    {
        presetFolder.createDirectory();
        const auto file = presetFolder.getChildFile (name);
        EXPECT_TRUE (file.replaceWithData (bytes.data(), bytes.size()));
        return file;
    }

    /** Lists the folder, expecting only the files named, and loads each case,
        expecting it refused promptly with nothing changed. */
    void expectListedAndRefused (const std::vector<std::pair<const char*, juce::File>>& cases, const juce::String& expectedListing)
    {
        // Values are moved off their defaults first, so a load that partly applied would show.
        makeEverythingNonDefault (processor);
        const auto before = parameterSnapshot (processor);

        // The listing is timed as well, because a FIFO or an oversized file in the folder must not
        // stall it.
        const auto listed = finishWithin (5s, "listing the presets", [this] { return processor.getUserPresetFiles(); });
        juce::StringArray listedNames;
        for (const auto& file : listed)
            listedNames.add (file.getFileName());
        // Names are joined with '|' in listing order, so order and membership are checked in one
        // comparison.
        EXPECT_EQ (listedNames.joinIntoString ("|"), expectedListing);

        for (const auto& [name, file] : cases)
        {
            SCOPED_TRACE (name);
            // Each load must return false within five seconds and leave values and name as they
            // were.
            EXPECT_FALSE (finishWithin (5s, std::string ("loading ") + name, [&] { return processor.loadUserPreset (file); }));
            EXPECT_EQ (parameterSnapshot (processor), before);
            EXPECT_EQ (processor.getCurrentPresetName(), "Frozen Monolith");
        }
    }

    juce::File documents, kestrune, presetFolder;
    HalcyneAudioProcessor processor;
};

TEST_F (UserPresets, FolderLivesInDocumentsAndIsCreatedOnEveryCall)
{
    EXPECT_EQ (processor.getPresetFolder(), presetFolder);
    // getPresetFolder creates the folder, as well as returning its path.
    EXPECT_TRUE (presetFolder.isDirectory());

    kestrune.deleteRecursively();
    // getUserPresetFiles creates the folder again after it has been removed, and lists nothing in
    // it.
    EXPECT_TRUE (processor.getUserPresetFiles().isEmpty());
    EXPECT_TRUE (presetFolder.isDirectory());
}

TEST_F (UserPresets, SavingLegalisesTheName)
{
    struct Case
    {
        const char* typed;
        const char* fileName; // nullptr: nothing is written
    };

    const std::vector<Case> cases {
        { "  Night Wall \t", "Night Wall.xml" },
        { "a/b:c", "abc.xml" },
        { "Wall \"*?<>| 2", "Wall  2.xml" },
        { "", nullptr },
        { "   ", nullptr },
        { "/:", nullptr },
        { " \\/:*? ", nullptr },
        { ": :", nullptr },
        { "a : b", "a  b.xml" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        // Each case starts without the folder, so the listing shows only that case's file.
        kestrune.deleteRecursively();

        // The save result must match whether a file name is expected.
        EXPECT_EQ (processor.saveUserPreset (c.typed), c.fileName != nullptr);
        EXPECT_EQ (fileNamesInPresetFolder(), c.fileName != nullptr ? juce::StringArray (c.fileName) : juce::StringArray());
    }
}

TEST_F (UserPresets, NamesAlwaysGiveAFileDirectlyInTheFolder)
{
    // A name that JUCE reads as a home-relative path used to land in the working directory.
    const auto workingDirectory = documents.getChildFile ("working");
    workingDirectory.createDirectory();
    const auto previousDirectory = juce::File::getCurrentWorkingDirectory();
    // The working directory is moved inside documents, so any file written relative to it would be
    // found by the check at the end.
    ASSERT_TRUE (workingDirectory.setAsCurrentWorkingDirectory());

    const juce::String cjk = juce::String::fromUTF8 ("\xe5\xa3\x81"); // 3 bytes in UTF-8
    const juce::String emoji = juce::String::fromUTF8 ("\xf0\x9f\x8e\xb8"); // 4 bytes

    struct Case
    {
        juce::String typed;
        juce::String fileName;
    };

    // A leading "~" and ".." stay as plain text in the name: "~/x" loses only the slash, and ".."
    // gains ".xml" to become "...xml". The expected long names hold at most 128 characters and 236
    // UTF-8 bytes before ".xml": 78 three-byte characters make 234 bytes where a 79th would make
    // 237, and 59 four-byte ones make exactly 236.
    const std::vector<Case> cases {
        { "~", "~.xml" },
        { "~root", "~root.xml" },
        { "~/x", "~x.xml" },
        { " ~ ", "~.xml" },
        { "..", "...xml" },
        { "~" + juce::String::repeatedString ("a", 300), "~" + juce::String::repeatedString ("a", 127) + ".xml" },
        { juce::String::repeatedString (cjk, 200), juce::String::repeatedString (cjk, 78) + ".xml" },
        { juce::String::repeatedString (emoji, 100), juce::String::repeatedString (emoji, 59) + ".xml" },
        { "a" + juce::String::repeatedString (cjk, 100), "a" + juce::String::repeatedString (cjk, 78) + ".xml" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed.toStdString());
        kestrune.deleteRecursively();

        EXPECT_TRUE (processor.saveUserPreset (c.typed));
        EXPECT_EQ (fileNamesInPresetFolder(), juce::StringArray (c.fileName));
        // Every expected file name stays within 255 bytes, the common limit for one name.
        EXPECT_LE (c.fileName.getNumBytesAsUTF8(), 255u);

        // Each saved file must also be listed, in the preset folder itself, and must load back.
        const auto listed = processor.getUserPresetFiles();
        ASSERT_EQ (listed.size(), 1);
        EXPECT_EQ (listed[0].getParentDirectory(), presetFolder);
        EXPECT_TRUE (processor.loadUserPreset (listed[0]));
    }

    // Nothing may have been written to the working directory by any case.
    EXPECT_TRUE (workingDirectory.findChildFiles (juce::File::findFilesAndDirectories, false).isEmpty());
    EXPECT_TRUE (previousDirectory.setAsCurrentWorkingDirectory());
}

TEST_F (UserPresets, FileIsTheParameterTreeAsXmlText)
{
    processor.setCurrentProgram (7);
    setParameter (processor, ParameterIds::studio, 1.0f);
    ASSERT_TRUE (processor.saveUserPreset ("Molten Copy"));

    const auto file = presetFolder.getChildFile ("Molten Copy.xml");
    const auto text = file.loadFileAsString();
    // The file is XML text with a declaration and line breaks, not the binary block format.
    EXPECT_TRUE (text.startsWith (R"(<?xml version="1.0" encoding="UTF-8"?>)")) << text;
    EXPECT_TRUE (text.containsChar ('\n'));

    const auto xml = juce::parseXML (file);
    ASSERT_NE (xml, nullptr);
    // The file holds the same complete tree as a state block, and studio comes back as 1.
    expectCompleteTree (processor, *xml);
    EXPECT_EQ (xml->getChildByAttribute ("id", ParameterIds::studio)->getIntAttribute ("value"), 1);

    // Saving shows no new name.
    EXPECT_EQ (processor.getCurrentProgram(), 7);
    EXPECT_EQ (processor.getCurrentPresetName(), "Molten Wall");
}

TEST_F (UserPresets, SavingTwiceKeepsOneFileWithTheSecondValues)
{
    setParameter (processor, ParameterIds::morbel, 2.0f);
    ASSERT_TRUE (processor.saveUserPreset ("Twice"));
    setParameter (processor, ParameterIds::morbel, 6.0f);
    // The second save replaces the first file; the check below reads the later morbel of 6.
    ASSERT_TRUE (processor.saveUserPreset ("Twice"));

    EXPECT_EQ (fileNamesInPresetFolder(), juce::StringArray ("Twice.xml"));
    const auto xml = juce::parseXML (presetFolder.getChildFile ("Twice.xml"));
    ASSERT_NE (xml, nullptr);
    EXPECT_NEAR (xml->getChildByAttribute ("id", ParameterIds::morbel)->getDoubleAttribute ("value"), 6.0, 1.0e-6);
}

TEST_F (UserPresets, NameThatDiffersOnlyInCaseFollowsTheFileSystem)
{
    // Where file names ignore case (Windows) the second save replaces the first file,
    // whichever spelling the folder keeps; elsewhere both stay.
    setParameter (processor, "morbel", 2.0f);
    ASSERT_TRUE (processor.saveUserPreset ("Night Wall"));
    setParameter (processor, "morbel", 6.0f);
    ASSERT_TRUE (processor.saveUserPreset ("NIGHT wall"));

    const auto files = processor.getUserPresetFiles();

    // Where names keep case, both spellings stay as separate files, listed here with the
    // uppercase-first spelling first.
    if (juce::File::areFileNamesCaseSensitive())
    {
        EXPECT_EQ (fileNamesInPresetFolder(), juce::StringArray ("NIGHT wall.xml", "Night Wall.xml"));
        return;
    }

    // Where names ignore case, one file remains, under whichever spelling the file system kept.
    ASSERT_EQ (fileNamesInPresetFolder().size(), 1) << fileNamesInPresetFolder().joinIntoString (", ");
    ASSERT_EQ (files.size(), 1);
    EXPECT_TRUE (files[0].getFileName().equalsIgnoreCase ("Night Wall.xml")) << files[0].getFileName();
    setParameter (processor, "morbel", 1.0f);
    // Loading through yet another spelling works where names ignore case, and brings back the
    // second save's morbel of 6.
    ASSERT_TRUE (processor.loadUserPreset (presetFolder.getChildFile ("night wall.xml")));
    EXPECT_NEAR (processor.parameters.getRawParameterValue ("morbel")->load(), 6.0f, 1.0e-6f);
}

TEST_F (UserPresets, LoadingSetsValuesAndShowsTheFileName)
{
    setParameter (processor, ParameterIds::morbel, 5.0f);
    setParameter (processor, ParameterIds::drift, 0.7f);
    setParameter (processor, ParameterIds::freeze, 1.0f);
    setParameter (processor, ParameterIds::studio, 1.0f);
    // The name is typed with blanks that saving trims, so the file and the name shown later are
    // "Night Wall".
    ASSERT_TRUE (processor.saveUserPreset ("  Night Wall  "));
    const auto saved = parameterSnapshot (processor);

    processor.setCurrentProgram (2);
    setParameter (processor, ParameterIds::studio, 0.0f);
    ASSERT_NE (parameterSnapshot (processor), saved);

    // Program 2 and studio off were set in between, so a matching snapshot proves the load
    // replaced them.
    ASSERT_TRUE (processor.loadUserPreset (presetFolder.getChildFile ("Night Wall.xml")));
    EXPECT_EQ (parameterSnapshot (processor), saved);
    // A loaded user preset is not a program: the index becomes -1 and the file name without its
    // extension is shown.
    EXPECT_EQ (processor.getCurrentProgram(), -1);
    EXPECT_EQ (processor.getCurrentPresetName(), "Night Wall");

    // A factory program takes over the name again.
    processor.setCurrentProgram (3);
    // Choosing a factory program afterwards shows that program's name again.
    EXPECT_EQ (processor.getCurrentPresetName(), "Delayed Reaction");
}

TEST_F (UserPresets, FilesThatAreNotPresetsAreRefusedAndChangeNothing)
{
    // A folder named like a preset, so the load must check for a regular file and not only for the
    // extension.
    presetFolder.getChildFile ("folder.xml").createDirectory();

    // Three hundred seeded random bytes, the same on every run.
    juce::MemoryBlock noise (300);
    juce::Random random (3);
    for (size_t i = 0; i < noise.getSize(); ++i)
        noise[i] = (char) random.nextInt (256);
    const auto noiseFile = presetFolder.getChildFile ("noise.xml");
    ASSERT_TRUE (noiseFile.replaceWithData (noise.getData(), noise.getSize()));

    // Each file fails a different check: a missing file, a folder, an empty path, empty content,
    // plain text, a cut tree and a foreign root tag.
    const std::vector<std::pair<const char*, juce::File>> cases {
        { "missing", presetFolder.getChildFile ("missing.xml") },
        { "a folder", presetFolder.getChildFile ("folder.xml") },
        { "no file at all", juce::File() },
        { "empty", writePresetFolderFile ("empty.xml", "") },
        { "not XML", writePresetFolderFile ("words.xml", "morbel = 8\nmix = 1\n") },
        { "random bytes", noiseFile },
        { "truncated", writePresetFolderFile ("cut.xml", R"(<?xml version="1.0"?><PARAMS><PARAM id="morbel" value="1"/><PARAM id="mi)") },
        { "another root", writePresetFolderFile ("other.xml", R"(<STATE><PARAM id="morbel" value="1"/></STATE>)") },
    };

    makeEverythingNonDefault (processor);
    const auto before = parameterSnapshot (processor);

    for (const auto& [name, file] : cases)
    {
        SCOPED_TRACE (name);
        EXPECT_FALSE (processor.loadUserPreset (file));
        EXPECT_EQ (parameterSnapshot (processor), before);
        EXPECT_EQ (processor.getCurrentProgram(), 9);
        EXPECT_EQ (processor.getCurrentPresetName(), "Frozen Monolith");
    }
}

TEST_F (UserPresets, HostileContentIsRefusedPromptlyAndChangesNothing)
{
    presetFolder.createDirectory();
    // A folder outside the preset folder, so the DTD can be reached only through the path written
    // into a preset.
    const auto elsewhere = documents.getChildFile ("Kestrune").getChildFile ("elsewhere");
    elsewhere.createDirectory();
    const auto entities = elsewhere.getChildFile ("entities.dtd");
    // The DTD defines an entity that would insert a mix child; loading must not read it.
    ASSERT_TRUE (entities.replaceWithText ("<!ENTITY x \"<PARAM id='mix' value='0'/>\">"));

    const auto huge = presetFolder.getChildFile ("huge.xml");
    {
        juce::FileOutputStream out (huge);
        ASSERT_TRUE (out.openedOk());
        // The file begins as a tree with an unclosed comment, so any bytes after it would count as
        // comment text.
        out.writeText (R"(<PARAMS><PARAM id="morbel" value="1.5"/><!--)", false, false, nullptr);
    }
    // Extended to 200 × 1024 × 1024 = 209,715,200 bytes; resize_file fills the added length with
    // zero bytes.
    std::filesystem::resize_file (std::filesystem::u8path (huge.getFullPathName().toStdString()), 200u * 1024 * 1024);

    // A tree that sets morbel and then opens 30,000 elements without closing any.
    std::string deep = R"(<PARAMS><PARAM id="morbel" value="1.5"/>)";
    for (int i = 0; i < 30000; ++i)
        deep += "<a>";

    // Only huge.xml is missing from the listing; the other three are listed and then refused when
    // loaded.
    const std::vector<std::pair<const char*, juce::File>> cases {
        { "200 MB", huge },
        { "an external DTD", writePresetFolderFile ("dtd.xml", "<?xml version=\"1.0\"?>\n<!DOCTYPE PARAMS SYSTEM \"" + entities.getFullPathName() + "\">\n<PARAMS>&x;<PARAM id=\"morbel\" value=\"1.5\"/></PARAMS>") },
        { "invalid UTF-8", writePresetFolderBytes ("latin1.xml", "<PARAMS><PARAM id=\"detune\" value=\"0\xa3\x93\xa6/><PARAM id=\"morbel\" value=\"1.5\"/></PARAMS>") },
        { "30,000 levels deep", writePresetFolderBytes ("deep.xml", deep) },
    };

    // Only small regular files are listed; what they hold shows when one is chosen.
    expectListedAndRefused (cases, "deep.xml|dtd.xml|latin1.xml");
}

TEST_F (UserPresets, MarkupInEveryPlaceIsReadAsXmlReadsIt)
{
    // The 23 bytes that froze the app for good: a tree without parameters.
    makeEverythingNonDefault (processor);
    const auto untouched = parameterSnapshot (processor);
    // A root holding only a processing instruction and text. It must load, returning true, and
    // change nothing, because it names no parameter.
    const auto frozeTheApp = writePresetFolderBytes ("Froze.xml", "<PARAMS><?a?>x</PARAMS>");
    EXPECT_TRUE (finishWithin (5s, "loading the 23 bytes", [&] { return processor.loadUserPreset (frozeTheApp); }));
    EXPECT_EQ (parameterSnapshot (processor), untouched);

    // One file name is reused for every case, so each write replaces the previous content.
    const auto file = presetFolder.getChildFile ("Marked Up.xml");

    for (const auto& markupCase : markupInEveryPlace())
    {
        SCOPED_TRACE (markupCase.name);
        makeEverythingNonDefault (processor);
        const auto before = parameterSnapshot (processor);
        writePresetFolderBytes (file.getFileName(), markupCase.xml);

        // The return value follows isXml: readable cases load and the rest are refused.
        EXPECT_EQ (finishWithin (5s, "loading " + markupCase.name, [&] { return processor.loadUserPreset (file); }), markupCase.isXml);

        expectReadOrUntouched (processor, markupCase, before);
        // Only a successful load shows the file's name.
        EXPECT_EQ (processor.getCurrentPresetName(), markupCase.isXml ? "Marked Up" : "Frozen Monolith");
    }
}

TEST_F (UserPresets, FileAtTheSizeCapIsReadAndOneByteMoreIsNot)
{
    // Entity references all the way: JUCE's reader took seconds over such a file.
    const auto entityTree = [] (size_t size)
    {
        // The head opens an attribute, so every byte added below lands inside a single attribute
        // value.
        const std::string head = R"(<PARAMS><PARAM id="morbel" value="1.5" note=")", tail = R"("/></PARAMS>)";
        std::string text = head;

        // Appends five-byte "&amp;" references while one more still leaves room for the tail.
        while (text.size() + 5 + tail.size() <= size)
            text += "&amp;";

        // Pads with 'x' to reach size exactly; with 3 bytes left after the last reference, three
        // 'x' are added.
        text.append (size - text.size() - tail.size(), 'x');
        return text + tail;
    };

    const auto atCap = writePresetFolderBytes ("at cap.xml", entityTree (StrictXml::maxBytes));
    const auto overCap = writePresetFolderBytes ("over cap.xml", entityTree (StrictXml::maxBytes + 1));
    // The sizes on disk are checked, so the comparison with the cap is exact.
    ASSERT_EQ (atCap.getSize(), (juce::int64) StrictXml::maxBytes);
    ASSERT_EQ (overCap.getSize(), (juce::int64) StrictXml::maxBytes + 1);

    const auto listed = processor.getUserPresetFiles();
    ASSERT_EQ (listed.size(), 1);
    // The file one byte over the cap is left out of the listing.
    EXPECT_EQ (listed[0], atCap);

    // Refusing the larger file leaves morbel at its default 3; the file at the cap then loads and
    // sets 1.5.
    EXPECT_FALSE (finishWithin (5s, "loading a file over the cap", [&] { return processor.loadUserPreset (overCap); }));
    EXPECT_EQ (parameterValue (processor, ParameterIds::morbel), 3.0f);
    EXPECT_TRUE (finishWithin (5s, "loading a file at the cap", [&] { return processor.loadUserPreset (atCap); }));
    EXPECT_EQ (parameterValue (processor, ParameterIds::morbel), 1.5f);
}

// FIFOs and links to device files are POSIX things; a Windows documents folder holds neither.
#if ! JUCE_WINDOWS
TEST_F (UserPresets, FifosAndDevicesAreNeitherListedNorReadAndNeverBlock)
{
    presetFolder.createDirectory();
    const auto elsewhere = documents.getChildFile ("Kestrune").getChildFile ("elsewhere");
    elsewhere.createDirectory();

    const auto fifo = presetFolder.getChildFile ("fifo.xml");
    // mkfifo returns 0 on success. One FIFO sits in the folder, and a second sits outside for a
    // link and a DTD to point at.
    ASSERT_EQ (mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    const auto outsideFifo = elsewhere.getChildFile ("pipe");
    ASSERT_EQ (mkfifo (outsideFifo.getFullPathName().toRawUTF8(), 0600), 0);

    // Makes a symbolic link in the preset folder to target; the target need not exist, which the
    // dangling case relies on.
    const auto linkTo = [this] (const char* name, const juce::File& target)
    {
        const auto link = presetFolder.getChildFile (name);
        EXPECT_TRUE (target.createSymbolicLink (link, true)) << name;
        return link;
    };

    const std::vector<std::pair<const char*, juce::File>> cases {
        { "a FIFO", fifo },
        { "a link to a FIFO", linkTo ("pipe.xml", outsideFifo) },
        { "a link to /dev/zero", linkTo ("zero.xml", juce::File ("/dev/zero")) },
        { "a link to /dev/null", linkTo ("null.xml", juce::File ("/dev/null")) },
        { "a dangling link", linkTo ("gone.xml", elsewhere.getChildFile ("gone.xml")) },
        { "an external DTD naming a FIFO", writePresetFolderFile ("dtd.xml", "<?xml version=\"1.0\"?>\n<!DOCTYPE PARAMS SYSTEM \"" + outsideFifo.getFullPathName() + "\">\n<PARAMS>&x;<PARAM id=\"morbel\" value=\"1.5\"/></PARAMS>") },
    };

    // Only the DTD file is a regular file, so it alone is listed; loading each entry must return
    // false without blocking.
    expectListedAndRefused (cases, "dtd.xml");
}
#endif

TEST_F (UserPresets, LinksToPresetsAndByteOrderMarksAreRead)
{
    const auto elsewhere = documents.getChildFile ("Kestrune").getChildFile ("elsewhere");
    elsewhere.createDirectory();
    const auto target = elsewhere.getChildFile ("shared.xml");
    ASSERT_TRUE (target.replaceWithText (R"(<PARAMS><PARAM id="morbel" value="2.5"/></PARAMS>)"));
    presetFolder.createDirectory();
   #if JUCE_WINDOWS
    // Windows lets only administrators (or developer mode) make symbolic links; a copy
    // stands in, so the rest of the case still runs.
    ASSERT_TRUE (target.copyFileTo (presetFolder.getChildFile ("Linked.xml")));
   #else
    // The link's target lives outside the preset folder, yet it is listed and loaded like a file
    // inside it.
    ASSERT_TRUE (target.createSymbolicLink (presetFolder.getChildFile ("Linked.xml"), true));
   #endif
    // Marked.xml begins with a byte order mark, which must not keep it from loading.
    writePresetFolderFile ("Marked.xml", juce::String::fromUTF8 ("\xef\xbb\xbf<PARAMS><PARAM id=\"morbel\" value=\"6.5\"/></PARAMS>"));

    const auto files = processor.getUserPresetFiles();
    // Both entries are listed, ordered by name.
    ASSERT_EQ (files.size(), 2);
    EXPECT_EQ (files[0].getFileName(), "Linked.xml");
    EXPECT_EQ (files[1].getFileName(), "Marked.xml");

    ASSERT_TRUE (processor.loadUserPreset (files[0]));
    EXPECT_EQ (parameterValue (processor, ParameterIds::morbel), 2.5f);
    ASSERT_TRUE (processor.loadUserPreset (files[1]));
    EXPECT_EQ (parameterValue (processor, ParameterIds::morbel), 6.5f);
}

TEST_F (UserPresets, MalformedPresetLoadsWithLegalValues)
{
    const auto file = writePresetFolderFile ("Hand Made.xml",
                                             R"(<params><PARAM id="morbel" value="loud"/><PARAM id="mix" value="7"/><PARAM id="drift" value="nan"/><PARAM id="studio" value="1"/></params>)");
    makeEverythingNonDefault (processor);

    // The expectation starts from the program-9 values: "loud" and NaN fall back to defaults, 7 is
    // clamped to mix's maximum of 1, and studio is set.
    auto expected = parameterSnapshot (processor);
    ASSERT_TRUE (processor.loadUserPreset (file));

    expected[ParameterIds::morbel] = defaults.at (ParameterIds::morbel);
    expected[ParameterIds::drift] = defaults.at (ParameterIds::drift);
    expected[ParameterIds::mix] = 1.0f;
    expected[ParameterIds::studio] = 1.0f;
    expectValues (processor, expected);
    expectLegalValues (processor);
    // The name shown comes from the file name, not from the spelling of the root.
    EXPECT_EQ (processor.getCurrentPresetName(), "Hand Made");
}

TEST_F (UserPresets, ListingIsSortedAndHoldsOnlyXmlFiles)
{
    // Only regular files ending in .xml are listed: the .txt file and the folder are left out, and
    // "A" comes before "b" despite its case.
    writePresetFolderFile ("b.xml", "<PARAMS/>");
    writePresetFolderFile ("A.xml", "<PARAMS/>");
    writePresetFolderFile ("c.txt", "<PARAMS/>");
    presetFolder.getChildFile ("folder.xml").createDirectory();

    const auto files = processor.getUserPresetFiles();
    ASSERT_EQ (files.size(), 2);
    EXPECT_EQ (files[0], presetFolder.getChildFile ("A.xml"));
    EXPECT_EQ (files[1], presetFolder.getChildFile ("b.xml"));
}

TEST_F (UserPresets, ListingIgnoresCaseAndBreaksTiesByTheExactName)
{
    // The expected order ignores case, so "alpha" precedes "Beta". Equal names fall back to an
    // exact comparison, with "Same" before "same". Digits compare as text, so "10" precedes "2".
    // The non-ASCII name sorts after every ASCII one.
    for (const auto* name : { "Zed", "gamma", "Upper", "same", "alpha", "Same", "Beta", "\xc3\x84rger", "10", "2" })
        writePresetFolderFile (juce::String::fromUTF8 (name) + ".xml", "<PARAMS/>");

    juce::StringArray names;
    for (const auto& file : processor.getUserPresetFiles())
        names.add (file.getFileNameWithoutExtension());

    if (! juce::File::areFileNamesCaseSensitive())
    {
        // "Same.xml" replaced "same.xml"; which spelling stays is the file system's choice.
        ASSERT_EQ (names.size(), 9) << names.joinIntoString ("|");
        // Position 5 holds the surviving "same" in one of its spellings; it is set to lowercase so
        // the line can be compared whole.
        EXPECT_TRUE (names[5].equalsIgnoreCase ("same")) << names[5];
        names.set (5, "same");
        EXPECT_EQ (names.joinIntoString ("|"), juce::String::fromUTF8 ("10|2|alpha|Beta|gamma|same|Upper|Zed|\xc3\x84rger"));
        return;
    }

    EXPECT_EQ (names.joinIntoString ("|"), juce::String::fromUTF8 ("10|2|alpha|Beta|gamma|Same|same|Upper|Zed|\xc3\x84rger"));
}

TEST_F (UserPresets, FolderThatCannotBeCreatedFailsQuietly)
{
    // A file where a folder should be stops even a root user.
    for (const auto& blocker : { kestrune, presetFolder })
    {
        SCOPED_TRACE (blocker.getFullPathName());
        kestrune.deleteRecursively();
        // The blocker's parent is made first, so a plain file can stand where the kestrune or
        // Presets folder should be.
        blocker.getParentDirectory().createDirectory();
        ASSERT_TRUE (blocker.replaceWithText ("in the way"));

        makeEverythingNonDefault (processor);
        const auto before = parameterSnapshot (processor);

        // Every call must fail or return empty without touching the values, the name or the
        // blocking file.
        EXPECT_FALSE (processor.getPresetFolder().isDirectory());
        EXPECT_FALSE (processor.saveUserPreset ("Nowhere"));
        EXPECT_TRUE (processor.getUserPresetFiles().isEmpty());
        EXPECT_FALSE (processor.loadUserPreset (presetFolder.getChildFile ("Nowhere.xml")));
        EXPECT_EQ (parameterSnapshot (processor), before);
        EXPECT_EQ (processor.getCurrentPresetName(), "Frozen Monolith");
        EXPECT_EQ (blocker.loadFileAsString(), "in the way");
    }
}
