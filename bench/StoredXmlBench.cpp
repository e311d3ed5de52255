// Reading time of stored XML at its worst: every case is as large as the cap
// allows, shaped to load the reader where readers are slow (references, attributes,
// nesting, one huge value, many elements). Each entry point reads each case as the
// app does: a state block through setStateInformation, a preset file through
// loadUserPreset, the settings file through CheckedXmlReader::readSettingsFile.

#include "CheckedXmlReader.h"
#include "HalcyneAudioProcessor.h"
#include "StrictXml.h"
#include "support/BinaryXml.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
    // Every case is built to this size, except state blocks, which give 9 bytes of it to the block
    // around the text.
    constexpr size_t cap = StrictXml::maxBytes;

    /** head, then unit repeated, then tail: as close to `limit` bytes as whole
        units go, padded with blanks where blanks may stand (before the tail) to
        reach it exactly. */
    std::string upTo (size_t limit, const std::string& head, const std::string& unit, const std::string& tail, bool padWithBlanks = true)
    {
        std::string text = head;
        text.reserve (limit);

        // Appends a unit only while head, units, one more unit and the tail still fit. For
        // example, with limit 21, a head of 5, a unit of 4 and a tail of 3, the text grows 5, 9,
        // 13, 17 and then stops, since 24 > 21.
        while (text.size() + unit.size() + tail.size() <= limit)
            text += unit;

        // In that example 21 - 17 - 3 = 1 blank is added. Without padding, the result falls short
        // of limit by less than one unit's size.
        if (padWithBlanks)
            text.append (limit - text.size() - tail.size(), ' ');

        return text + tail;
    }

    std::string numbered (const std::string& before, const std::string& after, size_t count)
    {
        std::string text;

        // Eight bytes are kept for the index's digits, so the text stays below count. Callers pass
        // the limit minus 64 or 96, leaving room for their own head and tail.
        for (size_t i = 0; text.size() + before.size() + after.size() + 8 < count; ++i)
            text += before + std::to_string (i) + after;

        return text;
    }

    std::string nestedRuns (size_t limit, const std::string& open, const std::string& close, int depth, const std::string& head, const std::string& tail)
    {
        std::string run;

        // A run is depth opens then depth closes, e.g. for depth 2 "<a><a></a></a>", so each run
        // returns to the outer level before the next begins.
        for (int i = 0; i < depth; ++i)
            run += open;

        for (int i = 0; i < depth; ++i)
            run += close;

        return upTo (limit, head, run, tail);
    }

    // A named way to build a case's text for a given byte limit; the name becomes the tail of the
    // benchmark's name.
    struct Case
    {
        const char* name;
        std::function<std::string (size_t limit)> make;
    };

    // A PARAMS tree with one ordinary PARAM, so every case starts like a real stored state.
    const std::string treeHead = R"(<PARAMS><PARAM id="morbel" value="1.5"/>)", treeTail = "</PARAMS>";

    std::vector<Case> treeCases()
    {
        return {
            { "entity references in an attribute", [] (size_t limit) { return upTo (limit, treeHead + R"(<PARAM id="mix" note=")", "&amp;", R"("/>)" + treeTail, false); } },
            { "character references in an attribute", [] (size_t limit) { return upTo (limit, treeHead + R"(<PARAM id="mix" note=")", "&#x1F3B8;", R"("/>)" + treeTail, false); } },
            { "entity references in text", [] (size_t limit) { return upTo (limit, treeHead, "&lt;", treeTail); } },
            { "many attributes", [] (size_t limit) { return treeHead + "<PARAM " + numbered ("a", "=\"\" ", limit - 64) + "/>" + treeTail; } },
            { "one huge attribute", [] (size_t limit) { return upTo (limit, treeHead + R"(<PARAM id="mix" value=")", "9", R"("/>)" + treeTail, false); } },
            { "many elements", [] (size_t limit) { return upTo (limit, treeHead, "<a/>", treeTail); } },
            { "many parameters", [] (size_t limit) { return treeHead + numbered (R"(<PARAM id="p)", R"(" value="1"/>)", limit - 64) + treeTail; } },
            { "nested as deep as allowed, again and again", [] (size_t limit) { return nestedRuns (limit, "<a>", "</a>", StrictXml::maxDepth - 1, treeHead, treeTail); } },
            { "nested far too deep", [] (size_t limit) { return upTo (limit, treeHead, "<a>", treeTail); } },
            { "processing instructions between text", [] (size_t limit) { return upTo (limit, treeHead, "<?a?>x", treeTail); } },
            { "a comment up to the cap", [] (size_t limit) { return upTo (limit, treeHead + "<!--", "x", "-->" + treeTail, false); } },
        };
    }

    // An XML declaration and a PROPERTIES root, the frame every settings case sits inside.
    const std::string settingsHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n", settingsTail = "</PROPERTIES>\n";

    std::vector<Case> settingsCases()
    {
        // The opening of a VALUE element's val attribute. Cases that use it capture it by copy,
        // since the lambdas outlive this function.
        const std::string value = R"(<VALUE name="x" val=")";

        return {
            { "entity references in a value", [=] (size_t limit) { return upTo (limit, settingsHead + value, "&amp;", "\"/>" + settingsTail, false); } },
            { "an XML value of entity references", [=] (size_t limit) { return upTo (limit, settingsHead + value + "&lt;a b=&quot;", "&amp;amp;", "&quot;/&gt;\"/>" + settingsTail, false); } },
            { "an XML value nested as deep as allowed, again and again", [=] (size_t limit) { return nestedRuns (limit, "&lt;a&gt;", "&lt;/a&gt;", StrictXml::maxDepth - 2, settingsHead + value + "&lt;r&gt;", "&lt;/r&gt;\"/>" + settingsTail); } },
            { "an XML value nested far too deep", [=] (size_t limit) { return upTo (limit, settingsHead + value, "&lt;a&gt;", "\"/>" + settingsTail, false); } },
            { "a stored XML value of many elements", [] (size_t limit) { return upTo (limit, settingsHead + R"(<VALUE name="audioSetup"><DEVICESETUP>)", "<a/>", "</DEVICESETUP></VALUE>" + settingsTail); } },
            { "many attributes", [] (size_t limit) { return settingsHead + "<VALUE " + numbered ("a", "=\"\" ", limit - 96) + "/>" + settingsTail; } },
            { "one huge value", [=] (size_t limit) { return upTo (limit, settingsHead + value, "9", "\"/>" + settingsTail, false); } },
            { "many values", [] (size_t limit) { return settingsHead + numbered (R"(<VALUE name="n)", R"(" val="1"/>)", limit - 64) + settingsTail; } },
            { "nested far too deep", [] (size_t limit) { return upTo (limit, settingsHead, "<a>", settingsTail); } },
            { "processing instructions between text", [] (size_t limit) { return upTo (limit, settingsHead, "<?a?>x", settingsTail); } },
        };
    }

    // Every case of one entry point writes to the same file name, so each benchmark overwrites the
    // previous case's file before it reads.
    juce::File writeCase (const std::string& text, const juce::String& name)
    {
        const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("halcyne-xml-bench");
        folder.createDirectory();
        const auto file = folder.getChildFile (name);
        file.replaceWithData (text.data(), text.size());
        return file;
    }

    void reportSize (benchmark::State& state, const std::string& text)
    {
        // The counter shows the case's exact size. Bytes processed is iterations times size, so
        // the report gives reading throughput.
        state.counters["bytes"] = (double) text.size();
        state.SetBytesProcessed ((int64_t) (state.iterations() * (int64_t) text.size()));
    }

    // Registered before main runs, so only names are made here: the texts and files
    // are made when a benchmark starts, once JUCE is up.
    void registerAll()
    {
        for (const auto& c : treeCases())
        {
            // Each tree case is registered twice, once per entry point, under a name starting with
            // that entry point.
            benchmark::RegisterBenchmark ((std::string ("StoredXml/StateBlock/") + c.name).c_str(), [make = c.make] (benchmark::State& state)
            {
                // The cap holds for the whole block: header, text and its final zero.
                const auto text = make (cap - 9);
                // The block is built once, outside the timed loop, so only setStateInformation is
                // measured.
                const auto block = binaryXml (text);
                HalcyneAudioProcessor processor;

                for (auto _ : state)
                    processor.setStateInformation (block.getData(), (int) block.getSize());

                reportSize (state, text);
            })->Unit (benchmark::kMillisecond);

            benchmark::RegisterBenchmark ((std::string ("StoredXml/PresetFile/") + c.name).c_str(), [make = c.make] (benchmark::State& state)
            {
                // A preset file has no wrapper, so it takes the whole cap.
                const auto text = make (cap);
                const auto file = writeCase (text, "preset.xml");
                HalcyneAudioProcessor processor;

                // DoNotOptimize keeps the load's result alive, so the call cannot be dropped.
                for (auto _ : state)
                    benchmark::DoNotOptimize (processor.loadUserPreset (file));

                reportSize (state, text);
            })->Unit (benchmark::kMillisecond);
        }

        // Settings cases have their own frame and go only through readSettingsFile.
        for (const auto& c : settingsCases())
        {
            benchmark::RegisterBenchmark ((std::string ("StoredXml/SettingsFile/") + c.name).c_str(), [make = c.make] (benchmark::State& state)
            {
                const auto text = make (cap);
                const auto file = writeCase (text, "Halcyne Veyra.settings");

                for (auto _ : state)
                    benchmark::DoNotOptimize (CheckedXmlReader::readSettingsFile (file));

                reportSize (state, text);
            })->Unit (benchmark::kMillisecond);
        }
    }

    // The comma expression runs registerAll during static initialisation; the bool itself is never
    // read.
    [[maybe_unused]] const bool registered = (registerAll(), true);
}
