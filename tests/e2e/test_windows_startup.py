"""End to end under Wine: the Windows build starts, shows its editor, keeps its
files where Windows keeps them, saves a user preset through its dialog, ends
through its close button, and a second start restores what the first left: no
tour, the parameter values, the saved preset.

The app runs in a private Wine prefix and home (wine_home.WineHome) on the X
display that the test command provides, with ALSA's null device as its sound
card. The steps share one running app (the fifth starts it again) and run in the
order of their names; screenshots of each start's first frame land in
$HALCYNE_ARTEFACTS/windows.

A known Wine limit, not a fault of the app: JUCE 7 on Windows waits for the
display's vertical blank before each repaint, which Wine does not provide, so
after its first frame a window does not visibly change (clicks and keys still
act). So the checks look at each window's first frame and at files.

Run by ctest (label windows) in the Windows build, with the .exe in HALCYNE_APP.
"""

import os
import struct
import sys
import tempfile
import time
import unittest
import xml.etree.ElementTree as ElementTree
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

import halcyne_app as hx  # noqa: E402
from wine_home import WineHome  # noqa: E402

APP = os.environ.get("HALCYNE_APP", str(hx.SOURCE_DIR / "build-windows/HalcyneVeyra_artefacts/Release/Standalone/Halcyne Veyra.exe"))
ARTEFACTS = Path(os.environ.get("HALCYNE_ARTEFACTS", tempfile.gettempdir())) / "windows"

PARAMETER_IDS = {"morbel", "detune", "span", "valve", "width", "mix", "drive", "drift",
                 "freeze", "animate", "bypass", "studio"}
LAYOUT = hx.layout()
LAB = LAYOUT["OrvelLab"]["comps"]
STUDIO = LAYOUT["OrvelStudio"]["comps"]

# The first run sets two layers and saves them as a user preset, then turns freeze
# on, animation off and switches to the Studio skin before it closes.
CHOSEN_LAYERS = 2
PRESET_NAME = "Night Wall"

# The window shows 3.5 to 5 s after launch on an idle machine; CI machines are slower.
WINDOW_TIMEOUT = 90
FIRST_FRAME_TIMEOUT = 30
FILE_TIMEOUT = 10
# Closing takes about a second; the settings file is written at its end.
CLOSE_TIMEOUT = 30
POPUP_TIMEOUT = 5
CLICK_ATTEMPTS = 2


def centre(rect):
    return rect["x"] + rect["w"] / 2, rect["y"] + rect["h"] / 2


def is_lit_cell(rgb):
    red, green, blue = rgb
    return green > 150 and green > blue + 80


def wait_for(condition, timeout):
    deadline = time.time() + timeout
    while not condition():
        if time.time() > deadline:
            return False
        time.sleep(0.1)
    return True


class WindowsStartupTest(unittest.TestCase):
    STARTS_THE_APP = ("test_1_first_frame_shows_the_editor_and_its_tour", "test_5_second_start_shows_the_stored_state_without_the_tour")

    # No display lock: ctest runs the Windows checks one at a time on a display of
    # their own, and Linux test runs (which share their lock) never use that display.
    @classmethod
    def setUpClass(cls):
        ARTEFACTS.mkdir(parents=True, exist_ok=True)
        cls.home = WineHome()
        cls.app = None

    @classmethod
    def tearDownClass(cls):
        if cls.app is not None:
            cls.app.kill()
        hx.Screenshot.wait_for_saves()
        cls.home.cleanup()

    def setUp(self):
        if self._testMethodName == "test_0_executable_carries_no_symbol_table":
            return
        if self._testMethodName in self.STARTS_THE_APP:
            if self.app is not None:
                self.app.kill()
            return
        if self.app is None or self.app.process.poll() is not None:
            self.skipTest("the app is not running")

    # --- probes of the first frame -----------------------------------------

    def brass_plate(self, shot):
        """Mean colour where the Lab skin has its brass name plate (dimmed by the tour)."""
        left, top = self.app.design_to_screen(600, 45)
        right, bottom = self.app.design_to_screen(850, 80)
        return shot.mean(left, top, right - left, bottom - top, step=2)

    def shows_lab_skin_with_tour(self, shot):
        red, _, blue = self.brass_plate(shot)
        return red > 25 and red > 1.4 * blue and self.app.magenta_in_tour_title(shot) > 30

    def click_until(self, target, done, timeout, hover_first=False):
        """Clicks at target() (screen x, y of the main window as it is now) until done()
        holds, at most CLICK_ATTEMPTS times; a click that arrived makes done() hold within
        the timeout. Under Wine the app's X window can be replaced after it first showed,
        so each attempt looks the window up again; hover_first lets the app see the pointer
        over the target before the click, as a user's pointer would be."""
        for _ in range(CLICK_ATTEMPTS):
            self.app.find_main_window()
            x, y = target()
            if hover_first:
                self.app.hover(x, y)
            self.app.click(x, y)
            if wait_for(done, timeout):
                return True
        return False

    def popups(self):
        """The app's menus and dialogs now showing, with their geometry: its windows
        but the main one and the 12-pixel strips of the drop shadows."""
        return {window: geometry for window, geometry in self.app.other_windows().items()
                if geometry[2] > 20 and geometry[3] > 20}

    def wait_for_popups(self, count):
        """The popups once exactly count show, or those showing after POPUP_TIMEOUT."""
        wait_for(lambda: len(self.popups()) == count, POPUP_TIMEOUT)
        return self.popups()

    def open_preset_menu(self, comps):
        """Clicks the middle of the preset bar and gives the menu the keyboard; its geometry."""
        self.app.click_design(*centre(comps["preset"]))
        menus = self.wait_for_popups(1)
        self.assertEqual(len(menus), 1, "the preset menu did not open")
        window, geometry = next(iter(menus.items()))
        self.app.focus(window)
        # Keep the pointer off the menu, so that only the keys choose.
        self.app.move_pointer_away()
        time.sleep(0.3)
        return geometry

    def mean_around(self, shot, design_point, radius=2):
        x, y = self.app.design_to_screen(*design_point)
        return shot.mean(x - radius, y - radius, 2 * radius + 1, 2 * radius + 1)

    def layer_cell_centre(self, comps, k):
        """Design-space centre of the cell that stands for k layers."""
        stack = comps["layer_stack"]
        if stack["h"] > stack["w"]:
            cell = stack["h"] / 8
            return stack["x"] + stack["w"] / 2, stack["y"] + (8 - k + 0.5) * cell
        cell = stack["w"] / 8
        return stack["x"] + (k - 0.5) * cell, stack["y"] + stack["h"] / 2

    def lit_cells(self, shot, comps):
        return [is_lit_cell(self.mean_around(shot, self.layer_cell_centre(comps, k), radius=1)) for k in range(1, 9)]

    def freeze_glow(self, shot, comps):
        """Colour just left of the freeze button, inside its glow."""
        freeze = comps["freeze"]
        return self.mean_around(shot, (freeze["x"] - 0.1 * freeze["w"], freeze["y"] + freeze["h"] / 2))

    def close_and_read_state(self):
        """Ends the app through its close button; the parameters it stored."""
        ended = self.click_until(self.close_button, lambda: self.app.process.poll() is not None, CLOSE_TIMEOUT,
                                 hover_first=True)
        if not ended:
            self.app.screenshot(ARTEFACTS / "still-running-after-close.png")
        self.assertTrue(ended, "the app did not end after its close button")
        self.assertEqual(self.app.process.returncode, 0)
        self.assertIn("filterState", self.home.read_settings())
        stored = self.home.stored_parameters()
        self.assertEqual(set(stored), PARAMETER_IDS)
        return stored

    def assert_values(self, stored, expected):
        for pid, value in expected.items():
            self.assertAlmostEqual(stored[pid], value, places=4, msg=pid)

    def skip_tour_button(self):
        x, y = self.app.tour_card()
        return x + 12 + 43, y + 120 + 14

    def close_button(self):
        """The close button that JUCE draws at the right end of the title bar."""
        x, y, width, _ = self.app.geometry()
        return x + width - 20, y + 13

    # --- the steps ------------------------------------------------------------

    def test_0_executable_carries_no_symbol_table(self):
        # PE: the COFF header follows "PE\0\0" at the offset stored at byte 0x3c; its
        # symbol table's offset and count sit at bytes 8 and 12 of that header.
        data = Path(APP).read_bytes()
        self.assertEqual(data[:2], b"MZ")
        header = struct.unpack_from("<I", data, 0x3C)[0]
        self.assertEqual(data[header:header + 4], b"PE\0\0")
        table, count = struct.unpack_from("<II", data, header + 4 + 8)
        self.assertEqual((table, count), (0, 0), "the executable carries a symbol table")

    def test_1_first_frame_shows_the_editor_and_its_tour(self):
        type(self).app = hx.App(APP, self.home, launcher=["wine"], timeout=WINDOW_TIMEOUT)
        print(f"window after {self.app.window_found_at - self.app.started_at:.1f} s", file=sys.stderr)
        wait_for(lambda: self.app.find_main_window() and self.shows_lab_skin_with_tour(hx.Screenshot.capture()),
                 FIRST_FRAME_TIMEOUT)
        shot = self.app.screenshot(ARTEFACTS / "first-frame.png")
        self.assertTrue(self.shows_lab_skin_with_tour(shot),
                        f"no Lab skin with the tour card (brass plate {self.brass_plate(shot)}, "
                        f"{self.app.magenta_in_tour_title(shot)} pixels of the card's title)")
        self.assertFalse(self.home.tour_flag_file.exists())

    def test_2_skip_tour_writes_the_flag_in_application_data(self):
        self.assertTrue(self.click_until(self.skip_tour_button, self.home.tour_flag_file.is_file, FILE_TIMEOUT),
                        f"no tour flag at {self.home.tour_flag_file}")
        self.assertEqual(self.home.tour_flag_file.read_bytes(), b"seen")

    def test_3_save_dialog_writes_a_user_preset(self):
        self.app.find_main_window()
        self.app.click_design(*self.layer_cell_centre(LAB, CHOSEN_LAYERS))
        type(self).first_menu = self.open_preset_menu(LAB)
        # Factory Presets, Orvel Presets, Save Preset... (separators are skipped).
        for _ in range(3):
            self.app.key("Down")
        self.app.key("Return")
        dialogs = self.wait_for_popups(1)
        self.assertEqual(len(dialogs), 1, "the save dialog did not open in place of the menu")
        dialog, geometry = next(iter(dialogs.items()))
        self.assertNotEqual(geometry, type(self).first_menu, "the menu stayed open")
        self.app.focus(dialog)
        # The name field has the focus with its text selected: typing replaces it.
        self.app.type_text(PRESET_NAME)
        self.app.key("Return")
        self.assertEqual(self.wait_for_popups(0), {}, "the save dialog did not close")

        saved = self.home.preset_folder / f"{PRESET_NAME}.xml"
        self.assertTrue(wait_for(saved.is_file, FILE_TIMEOUT), f"no preset file at {saved}")
        root = ElementTree.parse(saved).getroot()
        values = {child.get("id"): float(child.get("value")) for child in root if child.tag == "PARAM"}
        self.assertEqual(set(values), PARAMETER_IDS)
        self.assertEqual(values["morbel"], CHOSEN_LAYERS)
        self.assertEqual((values["freeze"], values["animate"], values["studio"]), (0, 1, 0))
        type(self).preset_values = values

    def test_4_close_button_ends_the_app_and_writes_its_settings(self):
        for control in ("freeze", "anim", "mode_toggle"):
            self.app.click_design(*centre(LAB[control]))
            time.sleep(0.3)
        stored = self.close_and_read_state()
        self.assert_values(stored, dict(type(self).preset_values, freeze=1, animate=0, studio=1))
        type(self).first_stored = stored

    def test_5_second_start_shows_the_stored_state_without_the_tour(self):
        type(self).app = hx.App(APP, self.home, launcher=["wine"], timeout=WINDOW_TIMEOUT)
        expected_cells = [k <= CHOSEN_LAYERS for k in range(1, 9)]
        wait_for(lambda: self.app.find_main_window() and self.lit_cells(hx.Screenshot.capture(), STUDIO) == expected_cells,
                 FIRST_FRAME_TIMEOUT)
        shot = self.app.screenshot(ARTEFACTS / "second-start.png")
        self.assertLess(self.app.magenta_in_tour_title(shot), 5, "the tour showed again")
        self.assertEqual(self.lit_cells(shot, STUDIO), expected_cells,
                         f"the Studio skin does not show {CHOSEN_LAYERS} layers")
        red, green, _ = self.freeze_glow(shot, STUDIO)
        self.assertGreater(red, green + 20, "freeze is not lit after the restart")

    def test_6_saved_preset_is_offered_and_loads_after_the_restart(self):
        menu = self.open_preset_menu(STUDIO)
        self.assertGreater(menu[3], type(self).first_menu[3] + 8, "the preset menu has no My Presets entry")
        # Factory Presets, Orvel Presets, My Presets: only a submenu opens a second window.
        for _ in range(3):
            self.app.key("Down")
        self.app.key("Right")
        self.assertEqual(len(self.wait_for_popups(2)), 2, "the third entry is not the My Presets submenu")
        self.app.key("Return")
        self.assertEqual(self.wait_for_popups(0), {}, "the menu did not close")
        self.assert_values(self.close_and_read_state(), type(self).preset_values)


if __name__ == "__main__":
    unittest.main()
