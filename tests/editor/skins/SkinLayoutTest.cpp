/*
 * Checks how loadSkinLayout reads one named entry of a JSON text into a SkinLayout's knobs, comps
 * and images maps, and how findKnobGeometry and findCompBounds answer from those maps. The
 * embedded layout text is compared id by id against the expected tables, while small hand-written
 * texts probe broken input, absent fields and non-object values. Since loading adds to what a
 * layout already holds, each helper starts from a fresh SkinLayout unless a test reloads into the
 * same one on purpose.
 */
#include "BinaryData.h"
#include "SkinLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Expected centre and radius of one knob, in the layout text's own coordinates.
struct KnobRow
{
    const char* id;
    float cx, cy, r;
};

struct CompRow
{
    const char* id;
    float x, y, w, h;
};

const std::vector<KnobRow> labKnobs {
    { "morbel", 721, 325, 119 },
    { "detune", 212, 811, 36 },
    { "span", 326, 809, 36 },
    { "valve", 439, 810, 36 },
    { "width", 313, 984, 36 },
    { "mix", 425, 985, 36 },
    { "drive", 1012, 808, 36 },
    { "drift", 1124, 809, 36 },
};

// Twenty components, among them four fluid tubes and a chamber that the Studio entry does not
// have.
const std::vector<CompRow> labComps {
    { "detune_fluid", 60, 334, 161, 276 },
    { "span_fluid", 314, 336, 161, 276 },
    { "drive_fluid", 974, 335, 161, 278 },
    { "drift_fluid", 1218, 339, 155, 273 },
    { "chamber", 566, 529, 317, 307 },
    { "preset", 516, 975, 354, 45 },
    { "freeze", 1098, 923, 109, 128 },
    { "input_meter", 1327, 765, 39, 275 },
    { "layer_stack", 1239, 740, 41, 278 },
    { "mode_toggle", 1149, 33, 143, 40 },
    { "anim", 45, 145, 138, 24 },
    { "lcd_morbel", 657, 460, 122, 35 },
    { "lcd_detune", 183, 862, 58, 20 },
    { "lcd_span", 295, 862, 58, 20 },
    { "lcd_valve", 410, 862, 58, 20 },
    { "lcd_width", 284, 1033, 58, 20 },
    { "lcd_mix", 393, 1032, 58, 20 },
    { "lcd_drive", 984, 862, 58, 20 },
    { "lcd_drift", 1086, 862, 58, 20 },
    { "options", 1196, 108, 132, 34 },
};

const std::vector<KnobRow> studioKnobs {
    { "detune", 166, 309, 64 },
    { "span", 401, 310, 63 },
    { "morbel", 718, 291, 114 },
    { "drive", 1137, 313, 60 },
    { "drift", 1302, 313, 62 },
    { "valve", 152, 600, 59 },
    { "width", 363, 600, 59 },
    { "mix", 584, 599, 60 },
};

// Sixteen components, with a visualizer in place of Lab's chamber and tubes.
const std::vector<CompRow> studioComps {
    { "visualizer", 54, 804, 744, 177 },
    { "preset", 874, 799, 523, 53 },
    { "freeze", 913, 892, 123, 135 },
    { "input_meter", 1009, 101, 29, 257 },
    { "layer_stack", 585, 451, 267, 31 },
    { "mode_toggle", 1123, 42, 120, 32 },
    { "anim", 383, 110, 122, 23 },
    { "lcd_detune", 136, 407, 58, 22 },
    { "lcd_span", 369, 409, 58, 22 },
    { "lcd_morbel", 679, 122, 84, 33 },
    { "lcd_drive", 1108, 407, 58, 22 },
    { "lcd_drift", 1272, 407, 58, 22 },
    { "lcd_valve", 126, 692, 58, 22 },
    { "lcd_width", 335, 695, 58, 22 },
    { "lcd_mix", 556, 694, 58, 22 },
    { "options", 1188, 111, 132, 34 },
};

// A fresh layout per call, so nothing loaded before can remain in its maps.
SkinLayout loadEmbedded (const juce::String& skinName)
{
    SkinLayout layout;
    loadSkinLayout (layout, BinaryData::layout_json, BinaryData::layout_jsonSize, skinName);
    return layout;
}

SkinLayout loadText (const std::string& text, const juce::String& skinName)
{
    SkinLayout layout;
    // The loader takes a pointer and an int size, so any byte prefix of a text can be fed to it.
    loadSkinLayout (layout, text.data(), static_cast<int> (text.size()), skinName);
    return layout;
}

bool isEmpty (const SkinLayout& layout)
{
    return layout.knobs.empty() && layout.comps.empty() && layout.images.empty();
}

void expectTables (const SkinLayout& layout, const std::vector<KnobRow>& knobs, const std::vector<CompRow>& comps)
{
    // Sizes are asserted first because lookups of absent ids return zeros rather than failing, so
    // an extra or absent entry would otherwise go unnoticed or show only as a zero mismatch.
    ASSERT_EQ (layout.knobs.size(), knobs.size());
    ASSERT_EQ (layout.comps.size(), comps.size());
    EXPECT_TRUE (layout.images.empty());

    for (const auto& row : knobs)
    {
        SCOPED_TRACE (row.id);
        const auto knob = layout.findKnobGeometry (row.id);
        // Whole numbers in the text must arrive as exact floats.
        EXPECT_EQ (knob.cx, row.cx);
        EXPECT_EQ (knob.cy, row.cy);
        EXPECT_EQ (knob.r, row.r);
    }

    for (const auto& row : comps)
    {
        SCOPED_TRACE (row.id);
        EXPECT_EQ (layout.findCompBounds (row.id), juce::Rectangle<float> (row.x, row.y, row.w, row.h));
    }
}
} // namespace

TEST (SkinLayoutTables, LabEntryHoldsEveryKnobAndComponent)
{
    expectTables (loadEmbedded ("OrvelLab"), labKnobs, labComps);
}

TEST (SkinLayoutTables, StudioEntryHoldsEveryKnobAndComponent)
{
    expectTables (loadEmbedded ("OrvelStudio"), studioKnobs, studioComps);
}

TEST (SkinLayoutTables, EmbeddedTextIsOneLineWithoutWhiteSpace)
{
    const auto text = juce::String::fromUTF8 (BinaryData::layout_json, BinaryData::layout_jsonSize);
    // Space, tab, carriage return and line feed are all absent, so the embedded text is stored
    // without formatting.
    EXPECT_FALSE (text.containsAnyOf (" \t\r\n"));

    const auto root = juce::JSON::parse (text);
    ASSERT_NE (root.getDynamicObject(), nullptr);
    const auto& entries = root.getDynamicObject()->getProperties();
    // Exactly two entries are expected, Lab first and Studio second, in the order the parsed
    // properties list them.
    ASSERT_EQ (entries.size(), 2);
    EXPECT_EQ (entries.getName (0).toString(), "OrvelLab");
    EXPECT_EQ (entries.getName (1).toString(), "OrvelStudio");
}

TEST (SkinLayoutLookups, MissingOrMiscasedIdsGiveZerosAndInsertNothing)
{
    auto lab = loadEmbedded ("OrvelLab");
    auto studio = loadEmbedded ("OrvelStudio");
    // Sizes are noted before the lookups so the end of the test can show that looking up an absent
    // id adds no entry, unlike std::map's operator[].
    const auto labComps = lab.comps.size();
    const auto studioComps = studio.comps.size();

    // Each id exists only in the other skin, so lookups never fall back across skins.
    EXPECT_EQ (lab.findCompBounds ("visualizer"), juce::Rectangle<float>());
    EXPECT_EQ (studio.findCompBounds ("chamber"), juce::Rectangle<float>());

    // Ids match case-sensitively and exactly: a changed case, a trailing space or the empty id all
    // miss.
    for (const auto* id : { "Preset", "LCD_MIX", "lcd_Mix", "preset ", "" })
    {
        SCOPED_TRACE (id);
        EXPECT_EQ (lab.findCompBounds (id), juce::Rectangle<float>());
        EXPECT_EQ (studio.findCompBounds (id), juce::Rectangle<float>());
    }

    for (const auto* id : { "Morbel", "MIX", "bypass" })
    {
        SCOPED_TRACE (id);
        const auto knob = lab.findKnobGeometry (id);
        EXPECT_EQ (knob.cx, 0.0f);
        EXPECT_EQ (knob.cy, 0.0f);
        EXPECT_EQ (knob.r, 0.0f);
    }

    EXPECT_EQ (lab.comps.size(), labComps);
    EXPECT_EQ (studio.comps.size(), studioComps);
    EXPECT_EQ (lab.knobs.size(), 8u);
    EXPECT_EQ (studio.knobs.size(), 8u);
}

TEST (SkinLayoutLookups, ImagesAreEmptySoEveryImageLookupIsEmpty)
{
    for (const auto* skin : { "OrvelLab", "OrvelStudio" })
    {
        const auto layout = loadEmbedded (skin);
        EXPECT_TRUE (layout.images.empty()) << skin;
        EXPECT_EQ (layout.images.find ("preset"), layout.images.end()) << skin;
    }
}

TEST (SkinLayoutLoading, LoadingTheSameEntryTwiceEqualsLoadingOnce)
{
    // Reloading the same entry replaces each id with an equal value, so the counts stay at eight
    // knobs and twenty components.
    auto twice = loadEmbedded ("OrvelLab");
    loadSkinLayout (twice, BinaryData::layout_json, BinaryData::layout_jsonSize, "OrvelLab");
    expectTables (twice, labKnobs, labComps);
}

TEST (SkinLayoutLoading, UnknownOrMiscasedSkinNameGivesEmptyLayout)
{
    // The skin name must match an entry exactly, case included; any other name, even empty, leaves
    // all three maps empty.
    for (const auto* skin : { "orvellab", "ORVELSTUDIO", "Orvel", "knobs", "" })
        EXPECT_TRUE (isEmpty (loadEmbedded (skin))) << "skin '" << skin << "'";
}

TEST (SkinLayoutLoading, CutOrInvalidTextGivesEmptyLayout)
{
    const std::string whole (BinaryData::layout_json, static_cast<size_t> (BinaryData::layout_jsonSize));

    // Cut anywhere, even just before the last brace, nothing is kept.
    for (const auto length : { whole.size() - 1, whole.size() / 2, whole.size() / 10, size_t { 1 } })
    {
        SCOPED_TRACE (length);
        // A truncated text is not valid JSON, so nothing is kept even when the cut falls after the
        // whole Lab entry, as at one byte short.
        EXPECT_TRUE (isEmpty (loadText (whole.substr (0, length), "OrvelLab")));
    }

    // Empty text, plain words, an array or number at the root, and an object cut after its first
    // key all give an empty layout.
    for (const auto* text : { "", "not json", "[1,2,3]", "42", "{\"OrvelLab\":" })
        EXPECT_TRUE (isEmpty (loadText (text, "OrvelLab"))) << text;

    SkinLayout layout;
    // A null pointer with a zero size is accepted and leaves the layout empty.
    loadSkinLayout (layout, nullptr, 0, "OrvelLab");
    EXPECT_TRUE (isEmpty (layout));
}

TEST (SkinLayoutLoading, ComponentWithMissingNumbersReadsThemAsZero)
{
    // Each component reads x, y, w and h by name, in any order, and an absent one reads as 0: xy
    // gives (5, 6, 0, 0) and wh gives (0, 0, 7, 8).
    const auto layout = loadText (R"({"S":{"knobs":{},"comps":{)"
                                  R"("xy":{"x":5,"y":6},)"
                                  R"("wh":{"w":7,"h":8},)"
                                  R"("notObject":9,)"
                                  R"("list":[1,2,3,4],)"
                                  R"("whole":{"h":4,"w":3,"y":2,"x":1}},"images":{}}})",
                                  "S");

    // Five entries: values that are not objects, such as notObject and list, still get an id, with
    // an all-zero rectangle.
    ASSERT_EQ (layout.comps.size(), 5u);
    EXPECT_EQ (layout.findCompBounds ("xy"), juce::Rectangle<float> (5, 6, 0, 0));
    EXPECT_EQ (layout.findCompBounds ("wh"), juce::Rectangle<float> (0, 0, 7, 8));
    EXPECT_EQ (layout.findCompBounds ("notObject"), juce::Rectangle<float>());
    EXPECT_EQ (layout.findCompBounds ("list"), juce::Rectangle<float>());
    EXPECT_EQ (layout.findCompBounds ("whole"), juce::Rectangle<float> (1, 2, 3, 4));
}

TEST (SkinLayoutLoading, SectionsThatAreNoObjectsLeaveTheirMapsEmpty)
{
    // A knobs array and a comps number are skipped, leaving those maps empty, while the images
    // object next to them is still read.
    const auto layout = loadText (R"({"S":{"knobs":[1,2],"comps":7,"images":{"a":{"x":1,"y":2,"w":3,"h":4}}}})", "S");
    EXPECT_TRUE (layout.knobs.empty());
    EXPECT_TRUE (layout.comps.empty());
    EXPECT_EQ (layout.images.at ("a"), juce::Rectangle<float> (1, 2, 3, 4));

    const auto noSections = loadText (R"({"S":{}})", "S");
    EXPECT_TRUE (isEmpty (noSections));
}

TEST (SkinLayoutLoading, KnobWithoutUsableCentreReadsAsZero)
{
    // The centre is read from an array by position: a one-element centre gives cx 3 and cy 0, an
    // absent centre gives cx 0, and a non-object knob gives all zeros.
    const auto layout = loadText (R"({"S":{"knobs":{"a":{"center":[3],"r":5},"b":{"r":6},"c":7,)"
                                  R"("d":{"center":[1,2],"r":3}}}})",
                                  "S");
    // Four entries, since the non-object knob c still gets one.
    ASSERT_EQ (layout.knobs.size(), 4u);
    EXPECT_EQ (layout.findKnobGeometry ("a").cx, 3.0f);
    EXPECT_EQ (layout.findKnobGeometry ("a").cy, 0.0f);
    EXPECT_EQ (layout.findKnobGeometry ("a").r, 5.0f);
    EXPECT_EQ (layout.findKnobGeometry ("b").cx, 0.0f);
    EXPECT_EQ (layout.findKnobGeometry ("b").r, 6.0f);
    EXPECT_EQ (layout.findKnobGeometry ("c").r, 0.0f);
    EXPECT_EQ (layout.findKnobGeometry ("d").cy, 2.0f);
}

TEST (SkinLayoutLoading, LoadingAddsToWhatTheLayoutHolds)
{
    // The maps are not cleared: a second entry adds its ids and replaces equal ones.
    auto layout = loadText (R"({"A":{"comps":{"a":{"x":1,"y":1,"w":1,"h":1},"b":{"x":2,"y":2,"w":2,"h":2}}},)"
                            R"("B":{"comps":{"b":{"x":9,"y":9,"w":9,"h":9}}}})",
                            "A");
    const std::string text = R"({"B":{"comps":{"b":{"x":9,"y":9,"w":9,"h":9}}}})";
    loadSkinLayout (layout, text.data(), static_cast<int> (text.size()), "B");

    // Two entries: a survives from entry A and b now holds entry B's nines.
    EXPECT_EQ (layout.comps.size(), 2u);
    EXPECT_EQ (layout.findCompBounds ("a"), juce::Rectangle<float> (1, 1, 1, 1));
    EXPECT_EQ (layout.findCompBounds ("b"), juce::Rectangle<float> (9, 9, 9, 9));
}

TEST (SkinLayoutLoading, ParseRectMapIgnoresValuesThatAreNoObjects)
{
    std::map<juce::String, juce::Rectangle<float>> rects { { "kept", { 1, 2, 3, 4 } } };
    // None of these values is an object: null, a number, an array holding an object, and a string.
    for (const auto& value : { juce::var(), juce::var (3), juce::JSON::parse ("[{\"x\":1}]"), juce::var ("text") })
        parseRectMap (value, rects);

    // Nothing was added and the pre-filled entry is untouched, so parseRectMap does not clear the
    // map it is given.
    ASSERT_EQ (rects.size(), 1u);
    EXPECT_EQ (rects.at ("kept"), juce::Rectangle<float> (1, 2, 3, 4));
}
