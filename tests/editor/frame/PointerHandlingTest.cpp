/*
 * Drives the editor with simulated pointer presses in design coordinates and checks which
 * parameters, programs, menus and timers change as a result. Each test uses the EditorFixture
 * helpers: set and value write or read a parameter, press clicks at a point and takes an optional
 * button modifier, and snapshot captures state so a press can be shown to change nothing.
 * Layer-stack cases reset morbel before every press so that a miss shows as the untouched value.
 * Cases that open a menu close every window afterwards so the next press starts with no menu open.
 */
#include "support/EditorFixture.h"

using GuiTestSupport::findOpenMenuWindow;
using GuiTestSupport::openMenuItemTexts;

namespace
{
    constexpr auto left = juce::ModifierKeys::leftButtonModifier;
    constexpr auto right = juce::ModifierKeys::rightButtonModifier;
    constexpr auto middle = juce::ModifierKeys::middleButtonModifier;

    // A morbel value that is not a whole layer number, so a press that hits no layer leaves a
    // value that no hit could produce.
    constexpr float untouchedMorbel = 2.5f;
    // Layers run from 1 to 8, so zero can never be mistaken for a real layer in the case tables.
    constexpr int miss = 0;

    struct LayerPress
    {
        float x, y;
        int expectedMorbel; // miss: the press leaves morbel alone
    };

    // First texts of the two menus, to tell which one opened.
    const juce::String optionsMenuLabStart = "Switch to Studio Mode";
    const juce::String presetMenuStart = "Factory Presets";
}

using PointerHandling = EditorFixture;

// Lab cells are 278 / 8 = 34.75 tall and counted down from 8. y 844.25 is 104.25 = 3 × 34.75 below
// the top, so it starts the fourth cell and selects 8 − 3 = 5, while 844.2 is still in the third
// cell and selects 6. Presses at x 1280 and y 1018 (1239 + 41, 740 + 278) fall outside, so the
// area includes its top and left edges but not its right and bottom ones.
TEST_F (PointerHandling, LabLayerStackIsVerticalWithEightAtTheTop)
{
    // Stack (1239, 740, 41, 278); cell boundaries every 34.75, each belonging to the cell below.
    const LayerPress cases[] = {
        { 1250.0f, 745.0f, 8 },
        { 1239.0f, 740.0f, 8 },   // top left corner belongs to the stack
        { 1250.0f, 844.2f, 6 },   // just above three eighths
        { 1250.0f, 844.25f, 5 },  // exactly three eighths down
        { 1250.0f, 1017.0f, 1 },
        { 1279.9f, 800.0f, 7 },
        { 1280.0f, 800.0f, miss }, // right edge
        { 1250.0f, 1018.0f, miss }, // bottom edge
        { 1238.9f, 800.0f, miss },
    };

    for (const auto& c : cases)
    {
        // Resetting before every press judges each case on its own, so a missed press shows as the
        // untouched 2.5.
        set (ParameterIds::morbel, untouchedMorbel);
        press (c.x, c.y);
        EXPECT_FLOAT_EQ (value (ParameterIds::morbel), c.expectedMorbel == miss ? untouchedMorbel : (float) c.expectedMorbel)
            << "press at " << c.x << ", " << c.y;
    }
}

// Studio cells are 267 / 8 = 33.375 wide and counted from 1 at the left. x 718.5 lies 133.5 = 4 ×
// 33.375 from the left edge, so it opens the fifth cell, while 718.4 stays in the fourth. x 852
// and y 482 are the right and bottom edges (585 + 267, 451 + 31) and miss.
TEST_F (PointerHandling, StudioLayerStackIsHorizontalWithOneAtTheLeft)
{
    setStudio (true);

    // Stack (585, 451, 267, 31).
    const LayerPress cases[] = {
        { 590.0f, 460.0f, 1 },
        { 585.0f, 451.0f, 1 },
        { 718.4f, 460.0f, 4 },
        { 718.5f, 460.0f, 5 }, // exactly half way
        { 850.0f, 460.0f, 8 },
        { 851.9f, 481.9f, 8 },
        { 852.0f, 460.0f, miss },
        { 700.0f, 482.0f, miss },
    };

    for (const auto& c : cases)
    {
        set (ParameterIds::morbel, untouchedMorbel);
        press (c.x, c.y);
        EXPECT_FLOAT_EQ (value (ParameterIds::morbel), c.expectedMorbel == miss ? untouchedMorbel : (float) c.expectedMorbel)
            << "press at " << c.x << ", " << c.y;
    }
}

TEST_F (PointerHandling, HitAreasFollowTheEditorSize)
{
    // Hit tests must scale with the editor. Point (640, 400) maps to design (1280, 800), the
    // excluded right edge, and (625, 372.5) maps to (1250, 745) in the top cell.
    editor->setSize (724, 543); // half the design size

    set (ParameterIds::morbel, untouchedMorbel);
    press (640.0f, 400.0f); // design x 1280: the stack's right edge
    EXPECT_FLOAT_EQ (value (ParameterIds::morbel), untouchedMorbel);

    press (625.0f, 372.5f); // design (1250, 745)
    EXPECT_FLOAT_EQ (value (ParameterIds::morbel), 8.0f);
}

TEST_F (PointerHandling, LayoutComponentWithoutWidthIsSkipped)
{
    // Taken by reference so that zeroing the width changes the layout the editor hit-tests
    // against.
    auto& stack = EditorTestAccess::labLayout (*editor).comps["layer_stack"];
    stack.setWidth (0.0f);

    set (ParameterIds::morbel, untouchedMorbel);
    const auto before = snapshot();
    // x 1239 is the stack's left edge. With zero width the range 1239 to 1239 is empty, so neither
    // a parameter change nor a menu may follow.
    press (1239.0f, 745.0f);
    EXPECT_EQ (snapshot(), before);
    EXPECT_EQ (findOpenMenuWindow(), nullptr);
}

TEST_F (PointerHandling, StudioPresetBarArrowsAndMiddle)
{
    setStudio (true);

    // Bar (874, 799, 523, 53): arrow cells are 53 wide, their inner edges belong to the middle.
    struct BarPress
    {
        float x;
        int expectedProgram;
        bool opensPresetMenu;
    };
    // The left arrow cell spans x 874 to 927, and the right cell begins at 874 + 523 − 53 = 1344.
    // Because 927 and 1344 count as middle, only x below 927 steps down and only x above 1344
    // steps up. The middle keeps program 3 and opens the preset menu.
    const BarPress cases[] = {
        { 874.0f, 2, false },
        { 900.0f, 2, false },
        { 927.0f, 3, true },
        { 1100.0f, 3, true },
        { 1344.0f, 3, true },
        { 1350.0f, 4, false },
        { 1396.9f, 4, false },
    };

    for (const auto& c : cases)
    {
        // Starting from program 3 each time makes a step in either direction show as 2 or 4.
        processor.setCurrentProgram (3);
        press (c.x, 825.0f);
        EXPECT_EQ (processor.getCurrentProgram(), c.expectedProgram) << "press at x " << c.x;

        if (c.opensPresetMenu)
            EXPECT_EQ (openMenuItemTexts()[0], presetMenuStart) << "press at x " << c.x;
        else
            EXPECT_EQ (findOpenMenuWindow(), nullptr) << "press at x " << c.x;

        // Closing here keeps a menu from one case from catching the next press or failing the next
        // no-menu check.
        GuiTestSupport::closeEverything();
    }
}

TEST_F (PointerHandling, PresetArrowsWrapAround)
{
    // Lab bar (516, 975, 354, 45): left cell below x 561, right cell above x 825.
    constexpr float leftArrow = 530.0f, rightArrow = 850.0f, barY = 995.0f;
    // getCurrentProgram reports this after a user preset is loaded, as the assertion below
    // confirms. From there the left arrow goes to program 10 and the right arrow to 1.
    constexpr int afterUserPreset = -1;

    struct Wrap
    {
        int startProgram;
        float x;
        int expectedProgram;
    };
    // The programs run from 0 to 10, so stepping down from 0 gives 10 and stepping up from 10
    // gives 0.
    const Wrap cases[] = {
        { 0, leftArrow, 10 },
        { 10, rightArrow, 0 },
        { 5, leftArrow, 4 },
        { afterUserPreset, leftArrow, 10 },
        { afterUserPreset, rightArrow, 1 },
    };

    for (const auto& c : cases)
    {
        if (c.startProgram == afterUserPreset)
            saveAndLoadUserPreset ("Loaded");
        else
            processor.setCurrentProgram (c.startProgram);
        // Checked first so that a failed setup is not mistaken for a wrong step.
        ASSERT_EQ (processor.getCurrentProgram(), c.startProgram);

        press (c.x, barY);
        EXPECT_EQ (processor.getCurrentProgram(), c.expectedProgram) << "from " << c.startProgram << " at x " << c.x;
    }
}

TEST_F (PointerHandling, RightPressOpensOptionsMenuAndChangesNothing)
{
    const juce::Point<float> targets[] = {
        { 1250.0f, 745.0f },  // layer stack
        { 1150.0f, 980.0f },  // freeze
        { 700.0f, 995.0f },   // preset bar middle
        { 530.0f, 995.0f },   // preset bar left arrow
        { 1200.0f, 50.0f },   // mode toggle
        { 300.0f, 300.0f },   // nothing
    };

    // Every kind of target, including empty space, must open the options menu on a right press and
    // leave all state as it was. In Lab mode that menu begins with the studio switch.
    for (const auto& p : targets)
    {
        const auto before = snapshot();
        press (p.x, p.y, right);
        EXPECT_EQ (snapshot(), before) << "right press at " << p.toString();
        EXPECT_EQ (openMenuItemTexts()[0], optionsMenuLabStart) << "right press at " << p.toString();
        GuiTestSupport::closeEverything();
    }
}

TEST_F (PointerHandling, LeftPressOnOptionsButtonOpensOptionsMenu)
{
    const auto before = snapshot();
    press (1200.0f, 120.0f); // options (1196, 108, 132, 34)
    EXPECT_EQ (snapshot(), before);
    EXPECT_EQ (openMenuItemTexts()[0], optionsMenuLabStart);
}

TEST_F (PointerHandling, MiddlePressActsLikeLeftPress)
{
    set (ParameterIds::morbel, untouchedMorbel);
    press (1250.0f, 745.0f, middle);
    EXPECT_FLOAT_EQ (value (ParameterIds::morbel), 8.0f);

    // A middle press on freeze turns it on, as a left press would, and opens no menu.
    press (1150.0f, 980.0f, middle);
    EXPECT_FLOAT_EQ (value (ParameterIds::freeze), 1.0f);
    EXPECT_EQ (findOpenMenuWindow(), nullptr);
}

TEST_F (PointerHandling, FreezePressFlipsFreeze)
{
    for (const bool studio : { false, true })
    {
        setStudio (studio);
        // Both layouts are read from the editor, so the press hits the centre of freeze wherever
        // each skin places it.
        const auto& layout = studio ? EditorTestAccess::studioLayout (*editor) : EditorTestAccess::labLayout (*editor);
        const auto area = layout.findCompBounds ("freeze");

        set (ParameterIds::freeze, 0.0f);
        press (area.getCentreX(), area.getCentreY());
        EXPECT_FLOAT_EQ (value (ParameterIds::freeze), 1.0f) << (studio ? "Studio" : "Lab");
        press (area.getCentreX(), area.getCentreY());
        EXPECT_FLOAT_EQ (value (ParameterIds::freeze), 0.0f) << (studio ? "Studio" : "Lab");
    }
}

TEST_F (PointerHandling, AnimationPressFlipsAnimationAndTimer)
{
    // The timer runs when the test starts, so the first press turns animation off and must stop
    // the timer, and the second press restores both.
    ASSERT_TRUE (EditorTestAccess::isTimerRunning (*editor));

    press (60.0f, 150.0f); // Lab anim (45, 145, 138, 24)
    EXPECT_FLOAT_EQ (value (ParameterIds::animate), 0.0f);
    EXPECT_FALSE (EditorTestAccess::isTimerRunning (*editor));

    press (60.0f, 150.0f);
    EXPECT_FLOAT_EQ (value (ParameterIds::animate), 1.0f);
    EXPECT_TRUE (EditorTestAccess::isTimerRunning (*editor));
}

TEST_F (PointerHandling, ModeTogglePressSwitchesSkinAndKnobs)
{
    auto& morbelKnob = EditorTestAccess::morbelKnob (*editor);
    const auto studioCircle = EditorTestAccess::studioLayout (*editor).findKnobGeometry (ParameterIds::morbel);
    const auto labCircle = EditorTestAccess::labLayout (*editor).findKnobGeometry (ParameterIds::morbel);
    // A knob's bounds are the square around its circle, rounded to whole pixels. Comparing them
    // shows the knob was moved to the active layout's geometry.
    const auto boundsOf = [] (KnobGeometry k) { return juce::Rectangle<float> (k.cx - k.r, k.cy - k.r, 2 * k.r, 2 * k.r).toNearestInt(); };

    press (1200.0f, 50.0f); // Lab mode_toggle (1149, 33, 143, 40)
    EXPECT_FLOAT_EQ (value (ParameterIds::studio), 1.0f);
    EXPECT_TRUE (editor->isStudioMode());
    EXPECT_TRUE (morbelKnob.studioStyle);
    EXPECT_EQ (morbelKnob.getBounds(), boundsOf (studioCircle));

    // Studio places the toggle elsewhere, and (1180, 55) lies inside (1123, 42, 120, 32).
    press (1180.0f, 55.0f); // Studio mode_toggle (1123, 42, 120, 32)
    EXPECT_FLOAT_EQ (value (ParameterIds::studio), 0.0f);
    EXPECT_FALSE (morbelKnob.studioStyle);
    EXPECT_EQ (morbelKnob.getBounds(), boundsOf (labCircle));
}

TEST_F (PointerHandling, PressOnNothingChangesNothing)
{
    const auto before = snapshot();
    press (300.0f, 300.0f);
    // This is the last pixel of the 1448 × 1086 design area, a corner with no control.
    press (1447.0f, 1085.0f);
    EXPECT_EQ (snapshot(), before);
    EXPECT_EQ (findOpenMenuWindow(), nullptr);
}
