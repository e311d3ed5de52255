"""End to end: one user session on the real stand-alone app, then a second start.

The session is a fixed script of clicks and keys at the places the skin layout
gives, scaled to the editor on screen. Every step leaves a screenshot in
$HALCYNE_ARTEFACTS/session and checks a few pixels that prove it. The steps
share one running app and run in the order of their names; a failed check does
not stop the steps after it, so one run reports on every step.

Run by ctest (label e2e) with the app binary in HALCYNE_APP.
"""

import os
import sys
import tempfile
import time
import unittest
import xml.etree.ElementTree as ElementTree
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

import halcyne_app as hx  # noqa: E402

APP = os.environ.get("HALCYNE_APP", str(hx.SOURCE_DIR / "build/HalcyneVeyra_artefacts/Release/Standalone/Halcyne Veyra"))
ARTEFACTS = Path(os.environ.get("HALCYNE_ARTEFACTS", tempfile.gettempdir())) / "session"

LAYOUT = hx.layout()
LAB = LAYOUT["OrvelLab"]["comps"]
STUDIO = LAYOUT["OrvelStudio"]["comps"]

# Program values, as the factory table gives them: the session picks "Molten
# Wall" from the menu, then sets two layers and freeze by hand.
MOLTEN_WALL = dict(morbel=6, detune=0.35, span=0.75, valve=0.45, width=0.9, mix=0.9, drive=0.75, drift=0.25)
CHOSEN_LAYERS = 2
PRESET_NAME = "Night Wall"


def centre(rect):
    return rect["x"] + rect["w"] / 2, rect["y"] + rect["h"] / 2


def is_lit_cell(rgb):
    red, green, blue = rgb
    return green > 150 and green > blue + 80


def brightness(rgb):
    return sum(rgb) / 3


class Step:
    """Names the screenshot of each step and keeps them in order."""

    def __init__(self):
        self.number = 0

    def shot(self, app, name):
        self.number += 1
        return app.screenshot(ARTEFACTS / f"{self.number:02d}-{name}.png")


class UserSessionTest(unittest.TestCase):
    """The steps run in the order of their names on one app. A step whose check
    fails leaves the app running, so that the later steps still report; a step
    finds nothing to drive only when the app is gone."""

    STARTS_THE_APP = ("test_01_first_start_shows_the_tour", "test_12_second_start_restores_the_session")

    @classmethod
    def setUpClass(cls):
        ARTEFACTS.mkdir(parents=True, exist_ok=True)
        for old in ARTEFACTS.glob("*.png"):
            old.unlink()
        cls.lock = hx.DisplayLock().__enter__()
        cls.home = hx.AppHome()
        cls.step = Step()
        cls.app = None

    @classmethod
    def tearDownClass(cls):
        if cls.app is not None:
            cls.app.kill()
        hx.Screenshot.wait_for_saves()
        cls.home.cleanup()
        cls.lock.__exit__()

    def setUp(self):
        if self._testMethodName in self.STARTS_THE_APP:
            if self.app is not None:
                self.app.kill()
            return
        if self.app is None or self.app.process.poll() is not None:
            self.skipTest("the app is not running")

    def tearDown(self):
        # A step that failed half-way may leave a menu or the dialog open.
        for _ in range(3):
            if self.app is None or self.app.process.poll() is not None or not self.app.other_windows():
                break
            self.app.key("Escape")
            time.sleep(0.3)

    # --- helpers --------------------------------------------------------------

    def screen_rect(self, rect):
        """A design-space rectangle as (x, y, width, height) on screen."""
        left, top = self.app.design_to_screen(rect["x"], rect["y"])
        right, bottom = self.app.design_to_screen(rect["x"] + rect["w"], rect["y"] + rect["h"])
        return left, top, right - left, bottom - top

    def mean_around(self, shot, design_x, design_y, radius=2):
        x, y = self.app.design_to_screen(design_x, design_y)
        return shot.mean(x - radius, y - radius, 2 * radius + 1, 2 * radius + 1)

    def editor_brightness(self, shot):
        x, y, width, height = self.app.editor_area()
        return brightness(shot.mean(x, y, width, height, step=7))

    BLOCK = 24

    def blocks(self, image, x, y, width, height):
        """Mean colours of the picture in blocks of 24 by 24 pixels: a texture
        resampled a little differently still gives the same blocks."""
        size = self.BLOCK
        return [image.mean(x + bx, y + by, size, size, step=4)
                for by in range(0, height - size + 1, size) for bx in range(0, width - size + 1, size)]

    _studio_blocks = None

    def studio_distance(self, shot):
        """Median colour distance, block by block, between the editor on screen
        and the Studio background picture, which the Studio skin shows as it is."""
        x, y, width, height = self.app.editor_area()
        if type(self)._studio_blocks is None:
            picture = hx.read_ppm_of_image(hx.SOURCE_DIR / "resources/studio-orvel-rig.png", width, height)
            type(self)._studio_blocks = self.blocks(picture, 0, 0, width, height)
        distances = sorted(sum(abs(a - b) for a, b in zip(shown, expected))
                           for shown, expected in zip(self.blocks(shot, x, y, width, height), type(self)._studio_blocks))
        return distances[len(distances) // 2]

    def brass_plate(self, shot):
        """Mean colour where the Lab skin has its brass name plate; the Lab
        painting shades the background, so only the plate's warm hue is sure."""
        return shot.mean(*self.screen_rect(dict(x=600, y=45, w=250, h=35)), step=2)

    def is_skin(self, shot, skin):
        studio = self.studio_distance(shot) < 12
        if skin == "studio":
            return studio
        red, _, blue = self.brass_plate(shot)
        return not studio and red > 45 and red - blue > 15

    def assert_skin(self, shot, skin):
        self.assertTrue(self.is_skin(shot, skin),
                        f"the editor does not show the {skin} skin (median distance from the Studio picture "
                        f"{self.studio_distance(shot)}, brass plate {self.brass_plate(shot)})")

    def layer_cell_centre(self, comps, k):
        """Design-space centre of the cell that stands for k layers."""
        stack = comps["layer_stack"]
        vertical = stack["h"] > stack["w"]
        if vertical:
            cell = stack["h"] / 8
            return stack["x"] + stack["w"] / 2, stack["y"] + (8 - k + 0.5) * cell
        cell = stack["w"] / 8
        return stack["x"] + (k - 0.5) * cell, stack["y"] + stack["h"] / 2

    def assert_lit_cells(self, shot, comps, layers):
        lit = [is_lit_cell(self.mean_around(shot, *self.layer_cell_centre(comps, k), radius=1)) for k in range(1, 9)]
        self.assertEqual(lit, [k <= layers for k in range(1, 9)], f"lit layer cells should reach {layers}")

    def freeze_glow_probe(self, shot, comps):
        """Colour just left of the freeze button, inside its glow."""
        freeze = comps["freeze"]
        return self.mean_around(shot, freeze["x"] - 0.1 * freeze["w"], freeze["y"] + freeze["h"] / 2)

    def anim_led(self, shot, comps):
        anim = comps["anim"]
        diameter = anim["h"] / 2
        return self.mean_around(shot, anim["x"] + diameter / 2, anim["y"] + anim["h"] / 4 + diameter / 2, radius=1)

    def preset_name_area(self, comps):
        """The preset bar between its two arrow cells, on screen."""
        bar = comps["preset"]
        return self.screen_rect(dict(x=bar["x"] + bar["h"], y=bar["y"], w=bar["w"] - 2 * bar["h"], h=bar["h"]))

    def preset_name_difference(self, first, second, comps):
        return first.difference(second, *self.preset_name_area(comps))

    def lit_name_pixels(self, shot, comps):
        x, y, width, height = self.preset_name_area(comps)
        count = 0
        for py in range(int(y), int(y + height)):
            for px in range(int(x), int(x + width)):
                red, green, blue = shot.pixel(px, py)
                if green > 170 and green > red + 40 and green > blue + 80:
                    count += 1
        return count

    def click_preset_arrow(self, comps, right):
        bar = comps["preset"]
        x = bar["x"] + bar["w"] - bar["h"] / 2 if right else bar["x"] + bar["h"] / 2
        self.app.click_design(x, bar["y"] + bar["h"] / 2)
        time.sleep(0.3)

    def open_preset_menu(self, comps):
        """Clicks the middle of the preset bar; gives the menu's window id and geometry."""
        self.app.click_design(*centre(comps["preset"]))
        windows = self.app.wait_for_other_window(True)
        self.assertEqual(len(windows), 1, "the preset menu did not open")
        # Keep the pointer off the menu, so that only the keys choose.
        self.app.move_pointer_away()
        time.sleep(0.3)
        return next(iter(windows.items()))

    def wait_painted(self, condition, timeout=10.0):
        deadline = time.time() + timeout
        while True:
            shot = hx.Screenshot.capture()
            if condition(shot) or time.time() > deadline:
                return shot
            time.sleep(0.2)

    # --- the first run ----------------------------------------------------------

    def test_01_first_start_shows_the_tour(self):
        type(self).app = hx.App(APP, self.home)
        self.wait_painted(lambda shot: self.app.magenta_in_tour_title(shot) > 30)
        shot = self.step.shot(self.app, "first-start-tour")
        self.assertGreater(self.app.magenta_in_tour_title(shot), 30, "no tour card with its title at the first start")
        x, y = self.app.tour_card()
        card = shot.mean(x + 340, y + 60, 10, 30)
        self.assertTrue(all(abs(a - b) <= 8 for a, b in zip(card, (0x10, 0x15, 0x21))), f"card colour {card}")
        self.assertFalse(self.home.tour_flag_file.exists())
        type(self).dimmed_brightness = self.editor_brightness(shot)

    def test_02_skip_tour_closes_it_and_records_it_as_seen(self):
        x, y = self.app.tour_card()
        self.app.click(x + 12 + 43, y + 120 + 14)
        time.sleep(0.5)
        shot = self.step.shot(self.app, "tour-skipped")
        self.assertLess(self.app.magenta_in_tour_title(shot), 5, "the tour card is still there")
        self.assertGreater(self.editor_brightness(shot), 1.6 * type(self).dimmed_brightness,
                           "the editor is still dimmed")
        type(self).program0_shot = shot
        self.assertTrue(self.home.tour_flag_file.is_file())
        self.assertEqual(self.home.tour_flag_file.read_text(), "seen")
        self.assert_skin(shot, "lab")

    def test_03_preset_arrows_step_through_the_programs(self):
        program0 = type(self).program0_shot
        self.click_preset_arrow(LAB, right=True)
        program1 = self.step.shot(self.app, "next-program")
        self.click_preset_arrow(LAB, right=True)
        program2 = self.step.shot(self.app, "next-program-again")
        self.click_preset_arrow(LAB, right=False)
        back_to_1 = self.step.shot(self.app, "previous-program")
        self.click_preset_arrow(LAB, right=False)
        back_to_0 = self.step.shot(self.app, "previous-program-again")
        self.click_preset_arrow(LAB, right=False)
        wrapped = self.step.shot(self.app, "previous-program-wraps")
        type(self).before_menu = wrapped

        self.assertGreater(self.lit_name_pixels(program0, LAB), 50, "the preset bar shows no name")
        self.assertGreater(self.preset_name_difference(program0, program1, LAB), 2.0, "the right arrow changed nothing")
        self.assertGreater(self.preset_name_difference(program1, program2, LAB), 2.0, "the right arrow changed nothing")
        self.assertLess(self.preset_name_difference(program1, back_to_1, LAB), 0.5,
                        "the left arrow did not go back to the program before")
        self.assertLess(self.preset_name_difference(program0, back_to_0, LAB), 0.5)
        self.assertGreater(self.preset_name_difference(program0, wrapped, LAB), 2.0,
                           "the left arrow did not wrap to the last program")

    def test_04_preset_menu_picks_a_program(self):
        _, menu = self.open_preset_menu(LAB)
        type(self).menu_without_user_presets = menu
        self.step.shot(self.app, "preset-menu")
        # Factory Presets, Orvel Presets, then into the submenu: Eight Storeys, Molten Wall.
        self.app.key("Down")
        self.app.key("Down")
        self.app.key("Right")
        self.assertEqual(len(self.app.wait_for_other_window(True)), 2, "the Orvel Presets submenu did not open")
        self.step.shot(self.app, "preset-menu-orvel")
        self.app.key("Down")
        self.app.key("Return")
        self.assertEqual(self.app.wait_for_other_window(False), {}, "the menu did not close")
        time.sleep(0.3)
        shot = self.step.shot(self.app, "molten-wall")
        type(self).molten_wall_shot = shot
        self.assertGreater(self.preset_name_difference(type(self).before_menu, shot, LAB), 2.0,
                           "the preset bar still shows the program before")

    def test_05_save_dialog_saves_a_user_preset(self):
        menu_window, _ = self.open_preset_menu(LAB)
        # Factory Presets, Orvel Presets, Save Preset... (separators are skipped).
        for _ in range(3):
            self.app.key("Down")
        self.app.key("Return")
        deadline = time.time() + 5
        windows = {}
        while time.time() < deadline:
            windows = self.app.other_windows()
            if windows and menu_window not in windows:
                break
            time.sleep(0.05)
        self.assertEqual(len(windows), 1, "the save dialog did not open")
        self.assertNotIn(menu_window, windows, "the menu stayed open")
        time.sleep(0.3)
        self.step.shot(self.app, "save-dialog")
        # The name field has the focus with its text selected: typing replaces it.
        self.app.type_text(f"  {PRESET_NAME}  ")
        time.sleep(0.2)
        self.step.shot(self.app, "save-dialog-typed")
        self.app.key("Return")
        self.assertEqual(self.app.wait_for_other_window(False), {}, "the save dialog did not close")

        saved = self.home.preset_folder / f"{PRESET_NAME}.xml"
        deadline = time.time() + 3
        while not saved.is_file() and time.time() < deadline:
            time.sleep(0.1)
        self.assertTrue(saved.is_file(), f"no preset file; the folder holds {sorted(self.home.root.rglob('*.xml'))}")
        root = ElementTree.parse(saved).getroot()
        self.assertEqual(root.tag, "PARAMS")
        values = {child.get("id"): float(child.get("value")) for child in root if child.tag == "PARAM"}
        for pid, value in MOLTEN_WALL.items():
            self.assertAlmostEqual(values[pid], value, places=4, msg=pid)
        self.assertEqual(values["freeze"], 0.0)

        shot = self.step.shot(self.app, "saved")
        self.assertLess(self.preset_name_difference(type(self).molten_wall_shot, shot, LAB), 0.5,
                        "saving changed the name on the preset bar")

    def test_06_saved_preset_appears_in_the_menu_and_loads(self):
        _, menu = self.open_preset_menu(LAB)
        self.step.shot(self.app, "preset-menu-with-my-presets")
        self.assertGreater(menu[3], type(self).menu_without_user_presets[3] + 8,
                           "the preset menu did not grow by the My Presets entry")
        # Factory Presets, Orvel Presets, My Presets: only a submenu opens a second window.
        for _ in range(3):
            self.app.key("Down")
        self.app.key("Right")
        windows = self.app.wait_for_other_window(True)
        self.assertEqual(len(windows), 2, "the third entry is not the My Presets submenu")
        self.step.shot(self.app, "my-presets")
        self.app.key("Return")
        self.assertEqual(self.app.wait_for_other_window(False), {}, "the menu did not close")
        time.sleep(0.3)
        shot = self.step.shot(self.app, "user-preset-loaded")
        self.assertGreater(self.preset_name_difference(type(self).molten_wall_shot, shot, LAB), 2.0,
                           "the preset bar does not show the user preset's name")

    def test_07_a_layer_cell_sets_the_layer_count(self):
        before = hx.Screenshot.capture()
        self.app.click_design(*self.layer_cell_centre(LAB, CHOSEN_LAYERS))
        time.sleep(0.3)
        shot = self.step.shot(self.app, "two-layers")
        self.assert_lit_cells(before, LAB, MOLTEN_WALL["morbel"])
        self.assert_lit_cells(shot, LAB, CHOSEN_LAYERS)

    def test_08_freeze_lights(self):
        before = hx.Screenshot.capture()
        self.app.click_design(*centre(LAB["freeze"]))
        time.sleep(0.3)
        shot = self.step.shot(self.app, "freeze-on")
        red_before, green_before, _ = self.freeze_glow_probe(before, LAB)
        red_after, green_after, _ = self.freeze_glow_probe(shot, LAB)
        self.assertGreater(red_after - red_before, 15, "no red glow around the freeze button")
        self.assertGreater(red_after - red_before, 2 * (green_after - green_before))
        self.assertGreater(before.difference(shot, *self.screen_rect(LAB["freeze"]), step=2), 3.0,
                           "the pressed freeze button is not drawn")

    def test_09_animation_toggle_turns_the_led_off(self):
        before = hx.Screenshot.capture()
        self.app.click_design(*centre(LAB["anim"]))
        time.sleep(0.3)
        shot = self.step.shot(self.app, "animation-off")
        red, green, _ = self.anim_led(before, LAB)
        self.assertGreater(green, red + 80, "the animation LED is not green while animation is on")
        red, green, _ = self.anim_led(shot, LAB)
        self.assertGreater(red, green + 40, "the animation LED is not dark red while animation is off")

    def test_10_mode_plate_switches_to_studio(self):
        self.app.click_design(*centre(LAB["mode_toggle"]))
        time.sleep(0.5)
        shot = self.step.shot(self.app, "studio")
        type(self).studio_shot = shot
        self.assert_skin(shot, "studio")
        self.assert_lit_cells(shot, STUDIO, CHOSEN_LAYERS)

    def test_11_closing_the_window_stores_the_state(self):
        self.app.click_close_button()
        type(self).exit_code = self.app.wait_exit(15)
        self.assertEqual(type(self).exit_code, 0, "the app did not end cleanly after its close button")
        stored = self.home.stored_parameters()
        type(self).first_stored = stored
        expected = dict(MOLTEN_WALL, morbel=CHOSEN_LAYERS, freeze=1, animate=0, bypass=0, studio=1)
        self.assertEqual(set(stored), set(expected))
        for pid, value in expected.items():
            self.assertAlmostEqual(stored[pid], value, places=4, msg=pid)

    # --- the second run -----------------------------------------------------------

    def test_12_second_start_restores_the_session(self):
        type(self).app = hx.App(APP, self.home)
        self.wait_painted(lambda shot: self.is_skin(shot, "studio"))
        shot = self.step.shot(self.app, "second-start")
        self.assertLess(self.app.magenta_in_tour_title(shot), 5, "the tour showed again")
        self.assertGreater(self.editor_brightness(shot), 0.8 * self.editor_brightness(type(self).studio_shot),
                           "the editor is dimmed as if the tour showed")
        self.assert_skin(shot, "studio")
        self.assert_lit_cells(shot, STUDIO, CHOSEN_LAYERS)
        red, green, _ = self.anim_led(shot, STUDIO)
        self.assertGreater(red, green + 40, "animation came back on")
        glow = self.freeze_glow_probe(shot, STUDIO)
        self.assertGreater(glow[0], glow[1] + 20, "freeze is not lit after the restart")

    def test_13_second_close_stores_the_same_state(self):
        self.app.click_close_button()
        self.assertEqual(self.app.wait_exit(15), 0)
        stored = self.home.stored_parameters()
        for pid, value in type(self).first_stored.items():
            self.assertAlmostEqual(stored[pid], value, places=4, msg=pid)


if __name__ == "__main__":
    unittest.main(verbosity=2)
