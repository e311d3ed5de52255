"""A private Wine prefix and home folder for running the Windows build under Wine.

A fresh Wine prefix links the user's Documents, Desktop and other folders to the
Unix home folder, so the prefix lives inside a new temporary home: nothing the
Windows program writes reaches the real user's files. Audio goes to ALSA's null
device, so the app finds an audio device without a sound card.
"""

import os
import shutil
import subprocess
from pathlib import Path

from halcyne_app import APP_NAME, AppHome

# The tests' own guards accept only a profile folder named like a temporary home.
USER_PREFIX = "halcyne-test-home-"


class WineHome(AppHome):
    """A temporary home with a booted Wine prefix inside it. The Windows user is
    named after the temporary folder, so its profile folder is recognisably private."""

    def __init__(self, boot_timeout=180):
        super().__init__()
        self.prefix = self.root / "wine"
        self.user = USER_PREFIX + self.root.name.rsplit("-", 1)[-1]
        (self.root / ".asoundrc").write_text("pcm.!default { type null }\n")
        try:
            subprocess.run(["wineboot", "--init"], env=self.environment(), timeout=boot_timeout, check=True,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            # Wine hands its windows to the X window manager and, each time one is hidden,
            # waits up to 2 s for the manager to confirm it. Xvfb has no window manager, so
            # every menu, dialog and drop shadow took 2 s to go away. Unmanaged windows
            # need no confirmation.
            subprocess.run(["wine", "reg", "add", r"HKCU\Software\Wine\X11 Driver", "/v", "Managed", "/d", "N", "/f"],
                           env=self.environment(), timeout=boot_timeout, check=True,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            # wineboot returns before the prefix's registry is written out.
            subprocess.run(["wineserver", "--wait"], env=self.environment(), timeout=boot_timeout, check=True)
        except BaseException:
            self.cleanup()
            raise

    @property
    def profile(self) -> Path:
        return self.prefix / "drive_c" / "users" / self.user

    @property
    def application_data(self) -> Path:
        return self.profile / "AppData" / "Roaming"

    @property
    def documents(self) -> Path:
        return self.profile / "Documents"

    @property
    def settings_file(self) -> Path:
        return self.application_data / APP_NAME / f"{APP_NAME}.settings"

    @property
    def preset_folder(self) -> Path:
        return self.documents / "Kestrune" / "Halcyne" / "Presets"

    @property
    def tour_flag_file(self) -> Path:
        return self.application_data / "Kestrune" / "Halcyne" / "tour_seen.flag"

    def environment(self, **extra) -> dict:
        env = super().environment(**extra)
        env.update(WINEPREFIX=str(self.prefix), USER=self.user, LOGNAME=self.user, WINEDEBUG="-all",
                   # No prompts to install Wine's .NET and HTML engines into the new prefix.
                   WINEDLLOVERRIDES="mscoree,mshtml=")
        return env

    def stop_wine(self, timeout=30):
        """Ends every program of this prefix and its wineserver."""
        try:
            subprocess.run(["wineserver", "--kill"], env=self.environment(), timeout=timeout,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        except subprocess.TimeoutExpired:
            pass

    def cleanup(self):
        if self.prefix.exists():
            self.stop_wine()
        super().cleanup()


def run(program, arguments=(), timeout=1500):
    """Runs a Windows program to its end in a fresh WineHome; its exit code, or
    None when it ran past the timeout (it is then ended)."""
    home = WineHome()
    try:
        process = subprocess.Popen(["wine", str(program), *arguments], env=home.environment())
        try:
            return process.wait(timeout)
        except subprocess.TimeoutExpired:
            home.stop_wine()
            process.kill()
            process.wait()
            return None
    finally:
        home.cleanup()
