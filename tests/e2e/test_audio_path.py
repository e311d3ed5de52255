"""End to end: live audio through the real app on a private JACK server.

Run by ctest (label e2e) with the app binary and the probe client passed in the
environment: HALCYNE_APP and HALCYNE_JACK_PROBE.
"""

import os
import subprocess
import sys
import tempfile
import time
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

import audio_analysis as audio  # noqa: E402
import halcyne_app as hx  # noqa: E402

APP = os.environ.get("HALCYNE_APP", str(hx.SOURCE_DIR / "build/HalcyneVeyra_artefacts/Release/Standalone/Halcyne Veyra"))
PROBE = os.environ.get("HALCYNE_JACK_PROBE", str(hx.SOURCE_DIR / "build/tests/halcyne_jack_probe"))
RATE = 48000
ARTEFACTS = Path(os.environ.get("HALCYNE_ARTEFACTS", tempfile.gettempdir())) / "halcyne-e2e-audio"

FROZEN_MONOLITH = dict(morbel=7, detune=0.4, span=1, valve=0.7, width=1, mix=1, drive=0.25, drift=0.45,
                       freeze=0, animate=1, bypass=0, studio=0)


class AudioPathTest(unittest.TestCase):
    def setUp(self):
        ARTEFACTS.mkdir(parents=True, exist_ok=True)
        self.jack = hx.JackServer(rate=RATE)
        self.home = hx.AppHome()
        self.home.mark_tour_seen()
        self.app = None

    def tearDown(self):
        if self.app is not None:
            self.app.kill()
        self.jack.stop()
        self.home.cleanup()

    def start_app(self, **settings):
        self.home.write_settings(jack=True, **settings)
        self.app = hx.App(APP, self.home, extra_env={"JACK_DEFAULT_SERVER": self.jack.name})
        deadline = time.time() + 10
        while "Halcyne Veyra:out_1" not in self.jack.ports() and time.time() < deadline:
            time.sleep(0.1)
        self.assertIn("Halcyne Veyra:out_1", self.jack.ports(), "the app did not open its JACK ports")
        time.sleep(0.5)

    def probe(self, name, play_seconds, total_seconds, frequency=440.0, amplitude=0.3, background=False):
        path = ARTEFACTS / f"{name}.raw"
        command = [PROBE, "Halcyne Veyra", "sine", str(frequency), str(amplitude),
                   str(play_seconds), str(total_seconds), str(path)]
        env = dict(os.environ, JACK_DEFAULT_SERVER=self.jack.name)
        if background:
            return subprocess.Popen(command, env=env), path
        subprocess.run(command, env=env, check=True, timeout=total_seconds * 4 + 20)
        return audio.read_probe_recording(path)

    def test_input_is_muted_by_default_and_the_notice_shows(self):
        self.start_app(mute_input=True)
        shot = ARTEFACTS / "muted-notice.png"
        self.app.screenshot(shot)
        x, y, width, _ = self.app.geometry()
        # The notice bar sits right below the title bar, across the window.
        red, green, blue = hx.pixel(shot, x + width // 2, y + 4 + 26 + 15)
        self.assertGreater(min(red, green), 200, "no light notice bar below the title bar")
        self.assertGreater(red, blue + 20, "the notice bar is not yellowish")

        played, left, right = self.probe("muted", 1.5, 2.0)
        self.assertGreater(audio.rms(played), 0.1)
        self.assertLess(max(audio.rms(left[RATE // 2:]), audio.rms(right[RATE // 2:])), 1e-4,
                        "the app should receive silence while its input is muted")

    def test_instant_wall_adds_shifted_layers_to_the_dry_signal(self):
        self.start_app(mute_input=False)
        played, left, right = self.probe("instant-wall", 3.0, 3.0)
        window = slice(RATE * 3 // 2, RATE * 2)
        mono = [(l + r) * 0.5 for l, r in zip(left[window], right[window])]
        self.assertGreater(audio.tone_level(played[window], 440.0), 0.25)
        # Layer 1 sounds 12 semitones down scaled by span 0.6, minus its 8.4-cent detune.
        shifted = 440.0 * 2.0 ** ((-12 * 0.6 - 0.084) / 12)
        self.assertGreater(audio.band_level(mono, shifted), 0.03, "no pitch-shifted layer below the input")
        self.assertGreater(audio.band_level(mono, 440.0), 0.03, "the input's own pitch is missing")
        self.assertLess(audio.band_level(mono, 1000.0), 0.01)
        self.assertGreater(max(abs(a - b) for a, b in zip(left[window], played[window])), 0.05,
                           "the output is the untouched input")
        self.assertLessEqual(max(max(map(abs, left)), max(map(abs, right))), 1.0)

    def test_bypass_passes_the_input_untouched(self):
        self.start_app(mute_input=False, state=dict(FROZEN_MONOLITH, bypass=1))
        played, left, right = self.probe("bypass", 1.5, 2.0)
        lag = audio.onset(left) - audio.onset(played)
        self.assertGreaterEqual(lag, 0)
        for recorded in (left, right):
            aligned = recorded[lag:lag + RATE]
            error = max(abs(a - b) for a, b in zip(aligned, played[:RATE]))
            self.assertLess(error, 1e-6, "bypass changed the signal")

    def test_frozen_monolith_keeps_droning_after_the_input_stops(self):
        self.start_app(mute_input=False, state=FROZEN_MONOLITH)
        freeze = hx.layout()["OrvelLab"]["comps"]["freeze"]
        process, path = self.probe("frozen", 2.5, 5.0, background=True)
        time.sleep(0.2 + 2.0)
        self.app.click_design(freeze["x"] + freeze["w"] / 2, freeze["y"] + freeze["h"] / 2)
        self.app.screenshot(ARTEFACTS / "frozen.png")
        self.assertEqual(process.wait(60), 0)
        played, left, right = audio.read_probe_recording(path)
        tail = slice(RATE * 7 // 2, RATE * 5)
        self.assertLess(audio.rms(played[tail]), 1e-6)
        self.assertGreater(audio.rms(left[tail]) + audio.rms(right[tail]), 0.02,
                           "the frozen wall fell silent when the input stopped")


if __name__ == "__main__":
    unittest.main(verbosity=2)
