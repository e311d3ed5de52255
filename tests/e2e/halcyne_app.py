"""Helpers for end-to-end tests that drive the real stand-alone app.

Everything runs below a temporary home folder; nothing touches the real user's
files. The tests run under an X display (the test command wraps ctest in
xvfb-run) and, for audio, a private JACK server with the dummy back end.
"""

import json
import os
import re
import shutil
import signal
import struct
import subprocess
import tempfile
import time
import xml.etree.ElementTree as ElementTree
from pathlib import Path

APP_NAME = "Halcyne Veyra"
SOURCE_DIR = Path(__file__).resolve().parents[2]
DESIGN_WIDTH, DESIGN_HEIGHT = 1448.0, 1086.0

_JUCE_BASE64 = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"
_XML_MAGIC = 0x21324356


# --- the wrapper's "filterState": JUCE binary XML in JUCE's base64 form -------

def juce_base64_encode(data: bytes) -> str:
    bits = int.from_bytes(data, "little")
    num_chars = (len(data) * 8 + 5) // 6
    chars = [_JUCE_BASE64[(bits >> (6 * i)) & 63] for i in range(num_chars)]
    return f"{len(data)}." + "".join(chars)


def juce_base64_decode(text: str) -> bytes:
    size_text, _, encoded = text.partition(".")
    size = int(size_text)
    bits = 0
    for i, char in enumerate(encoded):
        bits |= _JUCE_BASE64.index(char) << (6 * i)
    return (bits & ((1 << (8 * size)) - 1)).to_bytes(size, "little")


def encode_state(params: dict) -> str:
    """A "PARAMS" state block for the given parameter values, as the wrapper stores it."""
    children = "".join(f'<PARAM id="{pid}" value="{value}"/>' for pid, value in params.items())
    xml = f'<?xml version="1.0" encoding="UTF-8"?> <PARAMS>{children}</PARAMS>'.encode("utf-8")
    block = struct.pack("<II", _XML_MAGIC, len(xml) + 1) + xml + b"\0"
    return juce_base64_encode(block)


def decode_state(text: str) -> dict:
    """Parameter id -> value from a stored "filterState"."""
    block = juce_base64_decode(text)
    magic, length = struct.unpack_from("<II", block)
    if magic != _XML_MAGIC:
        raise ValueError("not a JUCE binary XML block")
    xml = block[8:8 + length].split(b"\0", 1)[0].decode("utf-8")
    root = ElementTree.fromstring(xml)
    return {child.get("id"): float(child.get("value")) for child in root if child.tag == "PARAM"}


# --- a temporary home with the wrapper's settings file ------------------------

class AppHome:
    def __init__(self):
        self.root = Path(tempfile.mkdtemp(prefix="halcyne-e2e-home-"))
        self.config = self.root / ".config"
        self.config.mkdir(parents=True)
        (self.root / "Documents").mkdir()

    def mark_tour_seen(self):
        """Writes the flag that the onboarding tour leaves once it was seen."""
        flag = self.config / "Kestrune" / "Halcyne" / "tour_seen.flag"
        flag.parent.mkdir(parents=True, exist_ok=True)
        flag.write_text("seen")

    @property
    def settings_file(self) -> Path:
        return self.config / f"{APP_NAME}.settings"

    def environment(self, **extra) -> dict:
        env = dict(os.environ)
        env.pop("HX_PRESET", None)
        env.update(HOME=str(self.root), XDG_CONFIG_HOME=str(self.config),
                   XDG_DATA_HOME=str(self.root / ".local/share"),
                   XDG_DOCUMENTS_DIR=str(self.root / "Documents"))
        env.update({key: str(value) for key, value in extra.items()})
        return env

    def write_settings(self, jack=False, mute_input=True, state=None):
        values = []
        if jack:
            values.append('<VALUE name="audioSetup"><DEVICESETUP deviceType="JACK" '
                          'audioOutputDeviceName="system" audioInputDeviceName="system" '
                          'audioDeviceRate="48000.0" audioDeviceBufferSize="512"/></VALUE>')
        values.append(f'<VALUE name="shouldMuteInput" val="{1 if mute_input else 0}"/>')
        if state is not None:
            values.append(f'<VALUE name="filterState" val="{encode_state(state)}"/>')
        self.settings_file.write_text('<?xml version="1.0" encoding="UTF-8"?>\n<PROPERTIES>\n'
                                      + "\n".join(values) + "\n</PROPERTIES>\n")

    def read_settings(self) -> dict:
        root = ElementTree.parse(self.settings_file).getroot()
        return {value.get("name"): value.get("val") for value in root.iter("VALUE")}

    def stored_parameters(self) -> dict:
        return decode_state(self.read_settings()["filterState"])

    def cleanup(self):
        shutil.rmtree(self.root, ignore_errors=True)


# --- a private JACK server ----------------------------------------------------

class JackServer:
    """A JACK server of the tests' own, on the dummy back end."""

    def __init__(self, rate=48000, period=512):
        # One name per test process, so that runs side by side do not meet.
        self.name = f"halcyne-e2e-{os.getpid()}"
        self.env = dict(os.environ, JACK_DEFAULT_SERVER=self.name, JACK_NO_AUDIO_RESERVATION="1")
        _clear_stale_jack_state()
        self.log = tempfile.TemporaryFile()
        self.process = subprocess.Popen(
            ["jackd", "--no-realtime", "-n", self.name, "-d", "dummy", "-r", str(rate), "-p", str(period),
             "-C", "2", "-P", "2"],
            env=self.env, stdout=self.log, stderr=subprocess.STDOUT)
        deadline = time.time() + 10
        while time.time() < deadline and self.process.poll() is None:
            if subprocess.run(["jack_lsp"], env=self.env, capture_output=True).returncode == 0:
                return
            time.sleep(0.1)
        self.stop()
        self.log.seek(0)
        raise RuntimeError("the JACK server did not start: " + self.log.read().decode(errors="replace")[-2000:])

    def ports(self):
        result = subprocess.run(["jack_lsp"], env=self.env, capture_output=True, text=True)
        return [line.strip() for line in result.stdout.splitlines() if line.strip()]

    def stop(self):
        """Stops the server; one that hangs (it can wait on a client that was
        killed) is killed, and what it leaves behind is cleared."""
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(2)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        _clear_stale_jack_state()


def _clear_stale_jack_state():
    """JACK keeps a registry of servers in shared memory with room for a few
    names; servers that died without cleaning up fill it. When no JACK server
    runs at all, its leftovers are stale and are removed."""
    if subprocess.run(["pgrep", "-x", "jackd"], capture_output=True).returncode == 0:
        return
    shm = Path("/dev/shm")
    for leftover in list(shm.glob("jack-*")) + list(shm.glob("jack_*")):
        if leftover.is_dir():
            shutil.rmtree(leftover, ignore_errors=True)
        else:
            leftover.unlink(missing_ok=True)


# --- the app and its window ---------------------------------------------------

def _xdotool(*args, check=True):
    result = subprocess.run(["xdotool", *args], capture_output=True, text=True)
    if check and result.returncode != 0:
        raise RuntimeError(f"xdotool {' '.join(args)} failed: {result.stderr.strip()}")
    return result.stdout.strip()


class App:
    """The stand-alone app started as a user would, with its window found on screen."""

    def __init__(self, binary, home: AppHome, extra_env=None, timeout=20):
        env = home.environment(**(extra_env or {}))
        self.started_at = time.time()
        self.process = subprocess.Popen([str(binary)], env=env, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL, start_new_session=True)
        self.window = None
        deadline = time.time() + timeout
        while time.time() < deadline and self.process.poll() is None:
            found = _xdotool("search", "--onlyvisible", "--name", f"^{APP_NAME}$", check=False).split()
            if found:
                self.window = found[-1]
                break
            time.sleep(0.1)
        if self.window is None:
            self.kill()
            raise RuntimeError("the app's window did not appear")
        self.window_found_at = time.time()

    def geometry(self):
        """(x, y, width, height) of the window on screen."""
        text = _xdotool("getwindowgeometry", "--shell", self.window)
        values = dict(line.split("=") for line in text.splitlines() if "=" in line)
        return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])

    def editor_area(self, editor_width=1086, editor_height=814):
        """(x, y, width, height) of the editor on screen. The window draws a
        4-pixel border around its content; the editor sits at the bottom of the
        content, below the title bar and the input-muted notice when shown."""
        x, y, width, height = self.geometry()
        border = (width - editor_width) // 2
        return x + border, y + height - border - editor_height, editor_width, editor_height

    def design_to_screen(self, design_x, design_y):
        """Screen position of a point given in the editor's 1448 by 1086 design space."""
        ex, ey, ew, eh = self.editor_area()
        return ex + design_x * ew / DESIGN_WIDTH, ey + design_y * eh / DESIGN_HEIGHT

    def click_design(self, design_x, design_y, button=1):
        self.click(*self.design_to_screen(design_x, design_y), button=button)

    def click(self, screen_x, screen_y, button=1):
        _xdotool("mousemove", "--sync", str(int(round(screen_x))), str(int(round(screen_y))))
        time.sleep(0.05)
        _xdotool("click", str(button))
        time.sleep(0.15)

    def key(self, *keys):
        _xdotool("key", *keys)
        time.sleep(0.1)

    def type_text(self, text):
        _xdotool("type", "--delay", "20", text)

    def screenshot(self, path):
        subprocess.run(["import", "-window", "root", str(path)], check=True, capture_output=True)

    def wait_exit(self, timeout=15):
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            return None

    def kill(self):
        if self.process.poll() is None:
            try:
                os.killpg(self.process.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            self.process.wait()


def pixel(png_path, x, y):
    """(r, g, b) of one pixel of a screenshot."""
    result = subprocess.run(["convert", str(png_path), "-format", f"%[pixel:p{{{int(x)},{int(y)}}}]", "info:"],
                            capture_output=True, text=True, check=True)
    numbers = [float(n) for n in re.findall(r"[\d.]+", result.stdout)]
    if "%" in result.stdout:
        numbers = [n * 2.55 for n in numbers]
    return tuple(int(round(n)) for n in numbers[:3])


def layout():
    return json.loads((SOURCE_DIR / "resources" / "layout.json").read_text())
