/*
 * Checks the images compiled into the binary: each decodes at its expected size and colour type,
 * and sampled regions of the two panel backgrounds and the knob faces have the darkness, colour or
 * transparency the drawn controls rely on. Regions come from the skin layout JSON, also embedded,
 * which layoutOf loads per skin. meanColour averages a rectangle's pixels, and surround derives
 * the mean of a ring from two such averages. The tests take the backgrounds from the pictures
 * table by index, so its order matters.
 */
#include "BinaryData.h"
#include "SkinLayout.h"

#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

namespace
{
// One embedded PNG with the dimensions and alpha channel it must decode to; name only labels
// failures.
struct Picture
{
    const char* name;
    const char* data;
    int size;
    int width, height;
    bool alpha;
};

// Index 0 and 1 are the Lab and Studio backgrounds and 3 and 4 the two knob faces; the tests below
// address them by these positions.
const Picture pictures[] {
    { "lab", BinaryData::orvellabmoderig_png, BinaryData::orvellabmoderig_pngSize, 1448, 1086, false },
    { "studio", BinaryData::studioorvelrig_png, BinaryData::studioorvelrig_pngSize, 1448, 1086, false },
    { "freeze", BinaryData::freezepushed_png, BinaryData::freezepushed_pngSize, 117, 142, false },
    { "morbel face", BinaryData::valve_morbel_png, BinaryData::valve_morbel_pngSize, 395, 389, true },
    { "knob face", BinaryData::valve1_png, BinaryData::valve1_pngSize, 395, 389, true },
};

juce::Image decode (const char* data, int size)
{
    // Goes through JUCE's image cache, so decoding the same bytes twice yields the same shared
    // image, as ImageCacheKeysPicturesByTheirData checks.
    return juce::ImageCache::getFromMemory (data, size);
}

/** Mean colour of the pixels inside area (shrunk by inset), as floats 0..1. */
struct Mean
{
    // Each channel is a float in 0..1; brightness is the plain average of red, green and blue and
    // ignores alpha.
    float r = 0, g = 0, b = 0, a = 0;
    float brightness() const { return (r + g + b) / 3.0f; }
};

Mean meanColour (const juce::Image& image, juce::Rectangle<float> area, float inset = 0.0f)
{
    // Shrinks by inset, rounds outward to whole pixels and clips to the image, so parts of the
    // area off the picture contribute nothing. Example: (10, 10, 20, 20) with inset 3 becomes (13,
    // 13, 14, 14), 196 pixels.
    const auto box = area.reduced (inset).getSmallestIntegerContainer().getIntersection (image.getBounds());
    Mean mean;
    // An area wholly outside the image, or shrunk to nothing, returns all zeros, which reads as
    // black and transparent.
    if (box.isEmpty())
        return mean;

    for (int y = box.getY(); y < box.getBottom(); ++y)
        for (int x = box.getX(); x < box.getRight(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            mean.r += c.getFloatRed();
            mean.g += c.getFloatGreen();
            mean.b += c.getFloatBlue();
            mean.a += c.getFloatAlpha();
        }

    // The box is non-empty here, so n is at least 1 and the division is defined.
    const auto n = static_cast<float> (box.getWidth() * box.getHeight());
    mean.r /= n;
    mean.g /= n;
    mean.b /= n;
    mean.a /= n;
    return mean;
}

SkinLayout layoutOf (const char* skin)
{
    SkinLayout layout;
    // Layout rectangles are used as pixel coordinates of the background picture, which is why the
    // tests pass them straight to meanColour.
    loadSkinLayout (layout, BinaryData::layout_json, BinaryData::layout_jsonSize, skin);
    return layout;
}

/** The ring of width w just outside area. */
Mean surround (const juce::Image& image, juce::Rectangle<float> area, float gap, float w)
{
    const auto outer = area.expanded (gap + w);
    const auto inner = area.expanded (gap);
    const auto whole = meanColour (image, outer);
    const auto hole = meanColour (image, inner);
    const auto outerArea = outer.getWidth() * outer.getHeight();
    const auto innerArea = inner.getWidth() * inner.getHeight();
    // The ring's mean comes from the two box means weighted by area: (whole × outer − hole ×
    // inner) / ring. Example: a 100 by 20 rect with gap 2 and w 10 gives outer 124 by 44 = 5456,
    // inner 104 by 24 = 2496, ring 2960. Alpha is left at 0, which brightness never reads.
    const auto ringArea = outerArea - innerArea;
    Mean ring;
    ring.r = (whole.r * outerArea - hole.r * innerArea) / ringArea;
    ring.g = (whole.g * outerArea - hole.g * innerArea) / ringArea;
    ring.b = (whole.b * outerArea - hole.b * innerArea) / ringArea;
    return ring;
}
} // namespace

TEST (EmbeddedResources, PicturesDecodeAtTheirSizesAndColourTypes)
{
    for (const auto& picture : pictures)
    {
        SCOPED_TRACE (picture.name);
        // A PNG's 8-byte signature, the IHDR chunk's 8-byte length and type, its 13 data bytes and
        // 4-byte CRC take 33 bytes, so anything larger holds the header bytes read below.
        ASSERT_GT (picture.size, 33);

        // PNG header: 8-bit depth, colour type 2 (RGB) or 6 (RGBA).
        const auto* bytes = reinterpret_cast<const unsigned char*> (picture.data);
        // After the 8-byte signature and 4-byte chunk length comes the first chunk's type; bytes
        // 16 to 23 hold width and height, so 24 and 25 are bit depth and colour type.
        EXPECT_EQ (juce::String::fromUTF8 (picture.data + 12, 4), "IHDR");
        EXPECT_EQ (bytes[24], 8);
        EXPECT_EQ (bytes[25], picture.alpha ? 6 : 2);

        const auto image = decode (picture.data, picture.size);
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), picture.width);
        EXPECT_EQ (image.getHeight(), picture.height);
        EXPECT_EQ (image.hasAlphaChannel(), picture.alpha);
    }
}

TEST (EmbeddedResources, ImageCacheKeysPicturesByTheirData)
{
    const auto first = decode (BinaryData::valve1_png, BinaryData::valve1_pngSize);
    const auto again = decode (BinaryData::valve1_png, BinaryData::valve1_pngSize);
    // juce::Image equality compares the shared pixel data, so this holds only if the cache
    // returned the same image both times.
    EXPECT_TRUE (first == again);
}

TEST (EmbeddedResources, ReadoutAndDisplayWindowsAreDarkInBothSkins)
{
    // Pairs each skin name passed to loadSkinLayout with its background in the pictures table.
    const std::pair<const char*, const Picture*> skins[] { { "OrvelLab", &pictures[0] }, { "OrvelStudio", &pictures[1] } };

    for (const auto& [skin, picture] : skins)
    {
        const auto image = decode (picture->data, picture->size);
        const auto layout = layoutOf (skin);

        for (const auto& [id, rect] : layout.comps)
        {
            // Live elements drawn over these need a dark ground to read well.
            if (! (id.startsWith ("lcd_") || id == "preset" || id == "options" || id == "anim"
                   || id == "visualizer" || id == "input_meter" || id == "chamber" || id.endsWith ("_fluid")))
                continue;

            SCOPED_TRACE (skin + std::string (" ") + id.toStdString());
            // Inset 3 keeps the window's own edge pixels out of the mean.
            const auto inside = meanColour (image, rect, 3.0f);
            // Must be below 0.09 and darker than a 10-pixel-wide ring that starts 2 pixels outside
            // the window.
            EXPECT_LT (inside.brightness(), 0.09f);
            // The window stands out from the panel or frame around it.
            EXPECT_LT (inside.brightness(), surround (image, rect, 2.0f, 10.0f).brightness());
        }
    }
}

TEST (EmbeddedResources, LabTubeInteriorsDifferFromTheMetalAroundThem)
{
    const auto image = decode (BinaryData::orvellabmoderig_png, BinaryData::orvellabmoderig_pngSize);
    const auto layout = layoutOf ("OrvelLab");

    for (const auto* id : { "detune_fluid", "span_fluid", "drive_fluid", "drift_fluid" })
    {
        SCOPED_TRACE (id);
        const auto rect = layout.findCompBounds (id);
        // Inset 10 samples only the middle of the glass.
        const auto glass = meanColour (image, rect, 10.0f);
        // The metal caps above and below the glass.
        const auto topCap = meanColour (image, { rect.getX(), rect.getY() - 30, rect.getWidth(), 20 });
        // Strips 20 tall and as wide as the tube: the top one spans 30 to 10 pixels above the
        // glass, the bottom one 10 to 30 below.
        const auto bottomCap = meanColour (image, { rect.getX(), rect.getBottom() + 10, rect.getWidth(), 20 });
        // The glass must be darker than each cap by more than 0.15.
        EXPECT_LT (glass.brightness() + 0.15f, topCap.brightness());
        EXPECT_LT (glass.brightness() + 0.15f, bottomCap.brightness());
    }
}

TEST (EmbeddedResources, KnobSeatsAreDarkUnderEveryKnobCircle)
{
    const std::pair<const char*, const Picture*> skins[] { { "OrvelLab", &pictures[0] }, { "OrvelStudio", &pictures[1] } };

    for (const auto& [skin, picture] : skins)
    {
        const auto image = decode (picture->data, picture->size);
        for (const auto& [id, knob] : layoutOf (skin).knobs)
        {
            SCOPED_TRACE (skin + std::string (" ") + id.toStdString());
            // A square of side r centred on the knob, half the circle's diameter, so only the
            // middle of the hole is sampled.
            const auto centre = meanColour (image, { knob.cx - knob.r * 0.5f, knob.cy - knob.r * 0.5f, knob.r, knob.r });
            EXPECT_LT (centre.brightness(), 0.06f);

            // Just outside the circle lies the lit seat or well rim, brighter than the hole.
            const auto rimBox = juce::Rectangle<float> (knob.cx - knob.r - 40, knob.cy - knob.r - 40, 2 * knob.r + 80, 2 * knob.r + 80);
            // rimBox reaches 40 pixels beyond the circle on each side and still contains the dark
            // hole, so the lit surroundings must outweigh it.
            EXPECT_GT (meanColour (image, rimBox).brightness(), centre.brightness());
        }
    }
}

TEST (EmbeddedResources, FreezeButtonIsRedAndLitWhenPushed)
{
    const auto pushed = decode (BinaryData::freezepushed_png, BinaryData::freezepushed_pngSize);
    // Inset 25 of the 117 by 142 picture leaves a 67 by 92 box over the cap.
    const auto cap = meanColour (pushed, pushed.getBounds().toFloat().reduced (25.0f));
    EXPECT_GT (cap.r, 0.6f);
    EXPECT_GT (cap.r, 2.0f * cap.g);
    EXPECT_GT (cap.r, 2.0f * cap.b);

    // The backgrounds show the same button unlit: red, but darker than the pushed image.
    const std::pair<const char*, const Picture*> skins[] { { "OrvelLab", &pictures[0] }, { "OrvelStudio", &pictures[1] } };
    for (const auto& [skin, picture] : skins)
    {
        SCOPED_TRACE (skin);
        const auto image = decode (picture->data, picture->size);
        // The same inset on the layout's freeze rectangle samples the button printed into the
        // background.
        const auto unlit = meanColour (image, layoutOf (skin).findCompBounds ("freeze"), 25.0f);
        EXPECT_GT (unlit.r, 1.8f * unlit.g);
        // The unlit cap must be at least 0.15 less red than the pushed one.
        EXPECT_LT (unlit.r, cap.r - 0.15f);
    }
}

TEST (EmbeddedResources, KnobFacesAreOpaqueDiscsOnTransparentSurrounds)
{
    for (const auto* picture : { &pictures[3], &pictures[4] })
    {
        SCOPED_TRACE (picture->name);
        const auto face = decode (picture->data, picture->size);

        // The four corner pixels of a 395 by 389 picture, plus (30, 30) and (364, 358), each 30
        // pixels in from a corner, inside the bounding square but outside a disc that fills it.
        for (const auto& corner : { juce::Point<int> (0, 0), { 394, 0 }, { 0, 388 }, { 394, 388 }, { 30, 30 }, { 364, 358 } })
            EXPECT_EQ (face.getPixelAt (corner.x, corner.y).getAlpha(), 0) << corner.toString();

        // The 100 by 100 square centred on (197, 194), the picture's middle; a mean alpha of
        // exactly 1 needs every pixel in it opaque.
        EXPECT_EQ (meanColour (face, { 147, 144, 100, 100 }).a, 1.0f);

        // The opaque pixels form a centred disc whose bounding square lies inside the picture.
        int minX = face.getWidth(), minY = face.getHeight(), maxX = -1, maxY = -1;
        // Alpha above 8 leaves faint antialiased fringe pixels out of the disc's bounds.
        for (int y = 0; y < face.getHeight(); ++y)
            for (int x = 0; x < face.getWidth(); ++x)
                if (face.getPixelAt (x, y).getAlpha() > 8)
                {
                    minX = juce::jmin (minX, x);
                    maxX = juce::jmax (maxX, x);
                    minY = juce::jmin (minY, y);
                    maxY = juce::jmax (maxY, y);
                }
        EXPECT_EQ (maxX - minX, maxY - minY);
        EXPECT_GE (minY, 0);
        EXPECT_LE (maxY, face.getHeight() - 1);
        // A span of at least 380 pixels means the disc nearly fills the 389-row picture.
        EXPECT_GE (maxX - minX + 1, 380);
        // The middle of the bounding box must be opaque, which a ring or crescent would fail.
        EXPECT_EQ (face.getPixelAt (minX + (maxX - minX) / 2, minY + (maxY - minY) / 2).getAlpha(), 255);
    }
}

TEST (EmbeddedResources, MainFaceHasYellowHubAndOtherFaceBrassHub)
{
    const auto main = decode (BinaryData::valve_morbel_png, BinaryData::valve_morbel_pngSize);
    const auto other = decode (BinaryData::valve1_png, BinaryData::valve1_pngSize);

    // Between the trefoil's blades, straight above the centre.
    const auto yellow = meanColour (main, { 192, 150, 10, 10 });
    // Red above 0.6, green above 0.45 and blue below half the green mark the sample as yellow.
    EXPECT_GT (yellow.r, 0.6f);
    EXPECT_GT (yellow.g, 0.45f);
    EXPECT_LT (yellow.b, 0.5f * yellow.g);
    // The trefoil's black centre.
    EXPECT_LT (meanColour (main, { 194, 191, 6, 6 }).brightness(), 0.15f);

    // A 30 by 30 square on the picture's middle; red over green over blue with brightness above
    // 0.2 marks it as brass.
    const auto brass = meanColour (other, { 182, 179, 30, 30 });
    EXPECT_GT (brass.r, brass.g);
    EXPECT_GT (brass.g, brass.b);
    EXPECT_GT (brass.brightness(), 0.2f);
}
