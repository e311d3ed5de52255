"""End to end under Wine: the Windows build starts, shows its editor, keeps its
files where Windows keeps them, and ends through its close button.

The app runs in a private Wine prefix and home (wine_home.WineHome) on the X
display that the test command provides, with ALSA's null device as its sound
card. The steps share one running app and run in the order of their names; a
screenshot of the first frame lands in $HALCYNE_ARTEFACTS/windows.

Known Wine limits, not faults of the app: JUCE 7 on Windows waits for the
display's vertical blank before each repaint, which Wine does not provide, so
after the first frame the window does not visibly change (clicks still act);
and a JUCE app takes about ten seconds to close under Wine. So the checks after
the first frame look at files, not pixels.

Run by ctest (label windows) in the Windows build, with the .exe in HALCYNE_APP.
"""

import os
import sys
import tempfile
import time
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

import halcyne_app as hx  # noqa: E402
from wine_home import WineHome  # noqa: E402

APP = os.environ.get("HALCYNE_APP", str(hx.SOURCE_DIR / "build-windows/HalcyneVeyra_artefacts/Release/Standalone/Halcyne Veyra.exe"))
ARTEFACTS = Path(os.environ.get("HALCYNE_ARTEFACTS", tempfile.gettempdir())) / "windows"

PARAMETER_IDS = {"morbel", "detune", "span", "valve", "width", "mix", "drive", "drift",
                 "freeze", "animate", "bypass", "studio"}

# The window shows 3.5 to 5 s after launch on an idle machine; CI machines are slower.
WINDOW_TIMEOUT = 90
FIRST_FRAME_TIMEOUT = 30
FILE_TIMEOUT = 10
# Closing takes 8 to 11 s under Wine; the settings file is written at its end.
CLOSE_TIMEOUT = 30
CLICK_ATTEMPTS = 2


def wait_for(condition, timeout):
    deadline = time.time() + timeout
    while not condition():
        if time.time() > deadline:
            return False
        time.sleep(0.1)
    return True


class WindowsStartupTest(unittest.TestCase):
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
        if self._testMethodName != "test_1_first_frame_shows_the_editor_and_its_tour" and (
                self.app is None or self.app.process.poll() is not None):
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

    def skip_tour_button(self):
        x, y = self.app.tour_card()
        return x + 12 + 43, y + 120 + 14

    def close_button(self):
        """The close button that JUCE draws at the right end of the title bar."""
        x, y, width, _ = self.app.geometry()
        return x + width - 20, y + 13

    # --- the steps ------------------------------------------------------------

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

    def test_3_close_button_ends_the_app_and_writes_its_settings(self):
        ended = self.click_until(self.close_button, lambda: self.app.process.poll() is not None, CLOSE_TIMEOUT,
                                 hover_first=True)
        if not ended:
            self.app.screenshot(ARTEFACTS / "still-running-after-close.png")
        self.assertTrue(ended, "the app did not end after its close button")
        self.assertEqual(self.app.process.returncode, 0)
        self.assertIn("filterState", self.home.read_settings())
        self.assertEqual(set(self.home.stored_parameters()), PARAMETER_IDS)


if __name__ == "__main__":
    unittest.main()
