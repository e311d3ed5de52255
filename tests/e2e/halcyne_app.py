"""Helpers for end-to-end tests that drive the real stand-alone app.

Everything runs below a temporary home folder; nothing touches the real user's
files. The tests run under an X display (the test command wraps ctest in
xvfb-run) and, for audio, a private JACK server with the dummy back end.
"""

import ctypes
import ctypes.util
import fcntl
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
TOUR_CARD_WIDTH, TOUR_CARD_HEIGHT = 360, 160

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

    @property
    def settings_file(self) -> Path:
        return self.config / f"{APP_NAME}.settings"

    # JUCE on Linux takes the documents and application-data folders from
    # ~/.config/user-dirs.dirs, falling back to ~/Documents and ~/.config: both
    # follow HOME, whatever the XDG variables say.
    @property
    def preset_folder(self) -> Path:
        return self.root / "Documents" / "Kestrune" / "Halcyne" / "Presets"

    @property
    def tour_flag_file(self) -> Path:
        return self.config / "Kestrune" / "Halcyne" / "tour_seen.flag"

    def mark_tour_seen(self):
        """Writes the flag that the onboarding tour leaves once it was seen."""
        self.tour_flag_file.parent.mkdir(parents=True, exist_ok=True)
        self.tour_flag_file.write_text("seen")

    def environment(self, **extra) -> dict:
        env = dict(os.environ)
        env.pop("HX_PRESET", None)
        env.update(HOME=str(self.root), XDG_CONFIG_HOME=str(self.config),
                   XDG_DATA_HOME=str(self.root / ".local/share"))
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


def _is_magenta(rgb):
    red, green, blue = rgb
    return red > 150 and blue > 150 and green < 110


def _window_geometry(window, check=True):
    """(x, y, width, height) of a window on screen; zeros for one that is gone when not check."""
    text = _xdotool("getwindowgeometry", "--shell", window, check=check)
    values = dict(line.split("=") for line in text.splitlines() if "=" in line)
    return tuple(int(values.get(key, 0)) for key in ("X", "Y", "WIDTH", "HEIGHT"))


def _window_area(window):
    _, _, width, height = _window_geometry(window, check=False)
    return width * height


class DisplayLock:
    """Held while an app run drives the shared X display, so that windowed unit
    tests (which take the same lock shared) never catch its clicks, and two app
    runs never click into each other's windows."""

    PATH = "/tmp/halcyne-app-smoke.lock"

    def __enter__(self):
        self.file = open(self.PATH, "a+")
        fcntl.flock(self.file, fcntl.LOCK_EX)
        return self

    def __exit__(self, *_):
        self.file.close()


class App:
    """The stand-alone app started as a user would, with its window found on screen."""

    def __init__(self, binary, home: AppHome, extra_env=None, timeout=20, launcher=()):
        """launcher: the command that runs the binary, when it is not run directly (["wine"])."""
        env = home.environment(**(extra_env or {}))
        self.started_at = time.time()
        self.process = subprocess.Popen([*launcher, str(binary)], env=env, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL, start_new_session=True)
        self.window = None
        deadline = time.time() + timeout
        while time.time() < deadline and self.process.poll() is None:
            if self.find_main_window():
                break
            time.sleep(0.05)
        if self.window is None:
            self.kill()
            raise RuntimeError("the app's window did not appear")
        self.window_found_at = time.time()

    def find_main_window(self):
        """Looks the main window up again (Wine may replace a window's X window after it
        first showed); its id, or None while none shows."""
        found = self.visible_windows(name=f"^{APP_NAME}$")
        if found:
            # Under Wine the slim windows of the window's drop shadow carry its title too.
            self.window = max(found, key=_window_area)
            return self.window
        return None

    @property
    def pid(self) -> int:
        return self.process.pid

    def visible_windows(self, name=None):
        """Ids of the app's mapped windows: its main window, and pop-up menus and
        dialogs while they show (JUCE gives each its own top-level window)."""
        args = ["search", "--onlyvisible", "--pid", str(self.process.pid)]
        if name is not None:
            args += ["--name", name]
        return _xdotool(*args, check=False).split()

    def other_windows(self):
        """Mapped windows of the app other than its main window, with their geometry;
        one that went away while they were looked up is left out."""
        windows = {window: _window_geometry(window, check=False) for window in self.visible_windows()
                   if window != self.window}
        return {window: geometry for window, geometry in windows.items() if geometry[2] > 0}

    def wait_for_other_window(self, present=True, timeout=5.0):
        """The other windows once one shows (present) or once none shows any more."""
        deadline = time.time() + timeout
        while True:
            windows = self.other_windows()
            if bool(windows) == present or time.time() > deadline:
                return windows
            time.sleep(0.05)

    def geometry(self, window=None):
        """(x, y, width, height) of the window (by default the main one) on screen."""
        return _window_geometry(window or self.window)

    def editor_area(self, editor_width=1086, editor_height=814):
        """(x, y, width, height) of the editor on screen. The window draws a
        4-pixel border around its content; the editor sits at the bottom of the
        content, below the title bar and the input-muted notice when shown."""
        x, y, width, height = self.geometry()
        border = (width - editor_width) // 2
        return x + border, y + height - border - editor_height, editor_width, editor_height

    def tour_card(self):
        """Top left corner on screen of the tour's first card, centred in the editor."""
        ex, ey, ew, eh = self.editor_area()
        return ex + ew // 2 - TOUR_CARD_WIDTH // 2, ey + eh // 2 - TOUR_CARD_HEIGHT // 2

    def magenta_in_tour_title(self, shot):
        """Pixels of the tour's accent colour in the first card's title line and frame."""
        x, y = self.tour_card()
        return sum(1 for py in range(y - 2, y + 36) for px in range(x - 2, x + 250, 2)
                   if _is_magenta(shot.pixel(px, py)))

    def design_to_screen(self, design_x, design_y):
        """Screen position of a point given in the editor's 1448 by 1086 design space."""
        ex, ey, ew, eh = self.editor_area()
        return ex + design_x * ew / DESIGN_WIDTH, ey + design_y * eh / DESIGN_HEIGHT

    def editor_to_screen(self, x, y):
        """Screen position of a point given in editor pixels."""
        ex, ey, _, _ = self.editor_area()
        return ex + x, ey + y

    def click_design(self, design_x, design_y, button=1):
        self.click(*self.design_to_screen(design_x, design_y), button=button)

    def click_close_button(self):
        """Clicks the close button that JUCE draws at the right end of the title
        bar (26 pixels high below the 4-pixel border; the button is 31 wide)."""
        x, y, width, _ = self.geometry()
        _xdotool("windowraise", self.window)
        self.click(x + width - 20, y + 13)

    def click(self, screen_x, screen_y, button=1):
        x, y = int(round(screen_x)), int(round(screen_y))
        # mousemove --sync waits for the pointer to move, so it would wait in
        # vain when the pointer already sits there.
        where = dict(item.split(":") for item in _xdotool("getmouselocation").split() if ":" in item)
        if (int(where["x"]), int(where["y"])) != (x, y):
            _xdotool("mousemove", "--sync", str(x), str(y))
            time.sleep(0.05)
        _xdotool("click", str(button))
        time.sleep(0.15)

    def hover(self, screen_x, screen_y, settle=0.5):
        """Moves the pointer to a screen position and lets the app see it there."""
        _xdotool("mousemove", "--sync", str(int(round(screen_x))), str(int(round(screen_y))))
        time.sleep(settle)

    def move_pointer_away(self):
        """Parks the pointer in the screen's top left corner, off every window of the app."""
        _xdotool("mousemove", "1", "1")

    def focus(self, window):
        """Gives one of the app's windows the keyboard focus. Under Wine with no window
        manager, keys reach only the window that holds the X input focus."""
        _xdotool("windowfocus", "--sync", window)

    def key(self, *keys):
        _xdotool("key", *keys)
        time.sleep(0.1)

    def type_text(self, text):
        _xdotool("type", "--delay", "20", text)

    def screenshot(self, path=None):
        """The whole screen, kept as a PNG at path when given."""
        return Screenshot.capture(path)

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


class _XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_char)),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int),
                ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int),
                ("red_mask", ctypes.c_ulong), ("green_mask", ctypes.c_ulong), ("blue_mask", ctypes.c_ulong)]


class _ScreenGrabber:
    """Reads the root window straight from the X server (XGetImage): a few
    milliseconds, where ImageMagick's import takes most of a second."""

    def __init__(self):
        self.xlib = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        self.xlib.XOpenDisplay.restype = ctypes.c_void_p
        self.xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.xlib.XDefaultRootWindow.restype = ctypes.c_ulong
        self.xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.xlib.XGetImage.restype = ctypes.POINTER(_XImage)
        self.xlib.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                        ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.xlib.XGetGeometry.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong)] + \
            [ctypes.POINTER(ctypes.c_int)] * 2 + [ctypes.POINTER(ctypes.c_uint)] * 4
        self.display = self.xlib.XOpenDisplay(None)
        if not self.display:
            raise RuntimeError("no X display")
        self.root = self.xlib.XDefaultRootWindow(self.display)

    def grab(self):
        root, x, y = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_int()
        width, height, border, depth = ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint()
        self.xlib.XGetGeometry(self.display, self.root, ctypes.byref(root), ctypes.byref(x), ctypes.byref(y),
                               ctypes.byref(width), ctypes.byref(height), ctypes.byref(border), ctypes.byref(depth))
        all_planes, z_pixmap = 0xFFFFFFFF, 2
        image = self.xlib.XGetImage(self.display, self.root, 0, 0, width.value, height.value, all_planes, z_pixmap)
        if not image:
            raise RuntimeError("XGetImage failed")
        info = image.contents
        if info.bits_per_pixel != 32 or info.byte_order != 0:
            raise RuntimeError("expected a 32-bit little-endian screen")
        raw = ctypes.string_at(info.data, info.bytes_per_line * info.height)
        w, h, stride = info.width, info.height, info.bytes_per_line
        # XDestroyImage is a macro; freeing the pixels and the structure does its work.
        self.xlib.XFree(info.data)
        self.xlib.XFree(image)
        rgb = bytearray(w * h * 3)
        for row in range(h):
            line = raw[row * stride:row * stride + w * 4]
            rgb[row * w * 3 + 0:(row + 1) * w * 3:3] = line[2::4]
            rgb[row * w * 3 + 1:(row + 1) * w * 3:3] = line[1::4]
            rgb[row * w * 3 + 2:(row + 1) * w * 3:3] = line[0::4]
        return w, h, bytes(rgb)


_grabber = None


class Screenshot:
    """The screen's pixels as RGB bytes."""

    _saving = []

    def __init__(self, width, height, rgb: bytes):
        self.width, self.height, self.data = width, height, rgb

    @classmethod
    def from_ppm(cls, ppm: bytes):
        header, offset = [], 0
        while len(header) < 4:
            match = re.compile(rb"\s*(#[^\n]*\n\s*)*(\S+)").match(ppm, offset)
            header.append(match.group(2))
            offset = match.end()
        if header[0] != b"P6" or int(header[3]) != 255:
            raise ValueError("expected an 8-bit binary PPM")
        width, height = int(header[1]), int(header[2])
        return cls(width, height, ppm[offset + 1:offset + 1 + width * height * 3])

    @classmethod
    def capture(cls, path=None):
        global _grabber
        if _grabber is None:
            _grabber = _ScreenGrabber()
        shot = cls(*_grabber.grab())
        if path is not None:
            shot.save(path)
        return shot

    def save(self, path):
        """Writes a PNG in the background; wait_for_saves() waits for every one."""
        process = subprocess.Popen(["convert", "ppm:-", str(path)], stdin=subprocess.PIPE,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        process.stdin.write(f"P6 {self.width} {self.height} 255\n".encode() + self.data)
        process.stdin.close()
        Screenshot._saving.append(process)

    @classmethod
    def wait_for_saves(cls):
        for process in cls._saving:
            process.wait()
        cls._saving.clear()

    def pixel(self, x, y):
        x = min(max(int(x), 0), self.width - 1)
        y = min(max(int(y), 0), self.height - 1)
        index = (y * self.width + x) * 3
        return tuple(self.data[index:index + 3])

    def mean(self, x, y, width, height, step=1):
        """Average (r, g, b) of a screen rectangle."""
        totals, count = [0, 0, 0], 0
        for py in range(int(y), int(y + height), step):
            for px in range(int(x), int(x + width), step):
                for channel, value in enumerate(self.pixel(px, py)):
                    totals[channel] += value
                count += 1
        return tuple(total / max(count, 1) for total in totals)

    def difference(self, other, x, y, width, height, step=1):
        """Mean absolute difference per channel between two shots over a rectangle."""
        total, count = 0, 0
        for py in range(int(y), int(y + height), step):
            for px in range(int(x), int(x + width), step):
                total += sum(abs(a - b) for a, b in zip(self.pixel(px, py), other.pixel(px, py)))
                count += 3
        return total / max(count, 1)


def read_ppm_of_image(path, width, height) -> Screenshot:
    """Any image file scaled to exactly width by height, as a Screenshot-like pixel source."""
    ppm = subprocess.run(["convert", str(path), "-resize", f"{width}x{height}!", "-depth", "8", "ppm:-"],
                         check=True, capture_output=True).stdout
    return Screenshot.from_ppm(ppm)


def pixel(png_path, x, y):
    """(r, g, b) of one pixel of a screenshot."""
    Screenshot.wait_for_saves()
    result = subprocess.run(["convert", str(png_path), "-format", f"%[pixel:p{{{int(x)},{int(y)}}}]", "info:"],
                            capture_output=True, text=True, check=True)
    numbers = [float(n) for n in re.findall(r"[\d.]+", result.stdout)]
    if "%" in result.stdout:
        numbers = [n * 2.55 for n in numbers]
    return tuple(int(round(n)) for n in numbers[:3])


def layout():
    return json.loads((SOURCE_DIR / "resources" / "layout.json").read_text())
