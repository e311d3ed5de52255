"""Measures the real stand-alone app: start-up time to the first painted frame,
resident memory after a minute of animation, CPU at idle in each skin with
animation on and off, and the audio callback's share of the CPU under JACK at
48 kHz / 512 with the heaviest program.

A measurement script, not a test: it prints figures and checks nothing.
Run it under an X display from the repository root, after building the app and
the JACK probe:

    xvfb-run -a -s "-screen 0 1600x1200x24" python3 tests/e2e/measure_app.py

Options: --app and --probe name other binaries; --quick shortens every window
(for trying the script, not for figures).
"""

import argparse
import os
import statistics
import subprocess
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

import halcyne_app as hx  # noqa: E402

CLOCK_TICKS = os.sysconf("SC_CLK_TCK")
RATE, PERIOD = 48000, 512

# The heaviest factory program: eight layers, full span and width, freeze on.
CRYO_CATHEDRAL = dict(morbel=8, detune=0.45, span=1, valve=0.85, width=1, mix=1, drive=0.4, drift=0.55,
                      freeze=1, bypass=0)


# --- what /proc says about a process -------------------------------------------

def cpu_seconds(pid, task=None):
    """User plus system CPU time of a process (or one of its threads), in seconds."""
    path = f"/proc/{pid}/task/{task}/stat" if task else f"/proc/{pid}/stat"
    with open(path) as file:
        fields = file.read().rsplit(")", 1)[1].split()
    # After the command name: state is field 3, utime 14 and stime 15 (1-based).
    return (int(fields[11]) + int(fields[12])) / CLOCK_TICKS


def thread_cpu_seconds(pid):
    """Thread id -> (name, CPU seconds) for every thread of the process."""
    result = {}
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            name = Path(f"/proc/{pid}/task/{task}/comm").read_text().strip()
            if task == str(pid):
                name += " (message thread)"
            result[task] = (name, cpu_seconds(pid, task))
        except (FileNotFoundError, ProcessLookupError):
            pass
    return result


def memory_kib(pid, key):
    for line in Path(f"/proc/{pid}/status").read_text().splitlines():
        if line.startswith(key + ":"):
            return int(line.split()[1])
    return None


def cpu_share(pid, seconds):
    """The process's CPU use over a window, in percent of one core, and its busiest threads."""
    threads_before = thread_cpu_seconds(pid)
    before, started = cpu_seconds(pid), time.monotonic()
    time.sleep(seconds)
    after, elapsed = cpu_seconds(pid), time.monotonic() - started
    threads_after = thread_cpu_seconds(pid)
    threads = sorted(((name, 100 * (spent - threads_before[task][1]) / elapsed)
                      for task, (name, spent) in threads_after.items() if task in threads_before),
                     key=lambda item: -item[1])
    return 100 * (after - before) / elapsed, threads


# --- the first painted frame ------------------------------------------------------

def is_painted(shot, area):
    """True once the editor's area shows a picture: most sampled pixels differ
    from the area's most common colour (an unpainted window is one flat colour)."""
    x, y, width, height = area
    samples = [shot.pixel(x + px, y + py) for py in range(4, height, 16) for px in range(4, width, 16)]
    commonest = max(set(samples), key=samples.count)
    return sum(1 for sample in samples if sum(abs(a - b) for a, b in zip(sample, commonest)) > 24) > len(samples) // 2


def measure_start_up(app_binary, runs):
    mapped, painted = [], []
    for _ in range(runs):
        home = hx.AppHome()
        home.mark_tour_seen()
        home.write_settings(state=dict(CRYO_CATHEDRAL, animate=1, studio=0))
        try:
            app = hx.App(app_binary, home, timeout=30)
            while True:
                shot = hx.Screenshot.capture()
                if is_painted(shot, app.editor_area()):
                    painted.append(time.time() - app.started_at)
                    break
                if time.time() - app.started_at > 30:
                    break
                time.sleep(0.01)
            mapped.append(app.window_found_at - app.started_at)
            app.click_close_button()
            if app.wait_exit(10) is None:
                app.kill()
        finally:
            home.cleanup()
    return mapped, painted


# --- runs with a given skin and animation ------------------------------------------

def start_app(app_binary, home, state, jack=None):
    home.mark_tour_seen()
    home.write_settings(jack=jack is not None, mute_input=False, state=state)
    extra = {"JACK_DEFAULT_SERVER": jack.name} if jack is not None else None
    return hx.App(app_binary, home, extra_env=extra, timeout=30)


def measure_idle(app_binary, settle, window):
    """CPU of the app without an audio device, for each skin with animation on and off."""
    figures = {}
    for studio in (0, 1):
        for animate in (1, 0):
            home = hx.AppHome()
            app = start_app(app_binary, home, dict(CRYO_CATHEDRAL, animate=animate, studio=studio))
            try:
                time.sleep(settle)
                figures[(studio, animate)] = cpu_share(app.pid, window)
            finally:
                app.kill()
                home.cleanup()
    return figures


def measure_memory(app_binary, seconds):
    home = hx.AppHome()
    app = start_app(app_binary, home, dict(CRYO_CATHEDRAL, animate=1, studio=0))
    try:
        time.sleep(5)
        early = memory_kib(app.pid, "VmRSS")
        time.sleep(max(seconds - 5, 0))
        return early, memory_kib(app.pid, "VmRSS"), memory_kib(app.pid, "VmHWM")
    finally:
        app.kill()
        home.cleanup()


def measure_audio(app_binary, probe, settle, window, studio, animate):
    """App CPU with live audio through Cryo Cathedral, its busiest threads, and JACK's DSP load."""
    jack = hx.JackServer(rate=RATE, period=PERIOD)
    home = hx.AppHome()
    app = None
    probe_process = load_process = None
    try:
        app = start_app(app_binary, home, dict(CRYO_CATHEDRAL, animate=animate, studio=studio), jack=jack)
        deadline = time.time() + 10
        while "Halcyne Veyra:out_1" not in jack.ports() and time.time() < deadline:
            time.sleep(0.1)
        if "Halcyne Veyra:out_1" not in jack.ports():
            raise RuntimeError("the app did not open its JACK ports")
        seconds = settle + window + 2
        env = dict(os.environ, JACK_DEFAULT_SERVER=jack.name)
        probe_process = subprocess.Popen([str(probe), "Halcyne Veyra", "sine", "220", "0.3", str(seconds),
                                          str(seconds), os.devnull], env=env,
                                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(settle)
        load_process = subprocess.Popen(["jack_cpu_load"], env=env, stdout=subprocess.PIPE,
                                        stderr=subprocess.DEVNULL, text=True)
        share, threads = cpu_share(app.pid, window)
        load_process.terminate()
        output, _ = load_process.communicate(timeout=5)
        loads = [float(line.split()[-1]) for line in output.splitlines() if line.startswith("jack DSP load")]
        return share, threads, loads
    finally:
        for process in (load_process, probe_process):
            if process is not None and process.poll() is None:
                process.kill()
                process.wait()
        if app is not None:
            app.kill()
        jack.stop()
        home.cleanup()


def describe_threads(threads, count=3):
    return ", ".join(f"{name} {share:.1f}%" for name, share in threads[:count])


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--app", default=str(hx.SOURCE_DIR / "build/HalcyneVeyra_artefacts/Release/Standalone/Halcyne Veyra"))
    parser.add_argument("--probe", default=str(hx.SOURCE_DIR / "build/tests/halcyne_jack_probe"))
    parser.add_argument("--quick", action="store_true", help="short windows, for trying the script")
    args = parser.parse_args()

    runs, settle, window, minute = (2, 1, 2, 10) if args.quick else (5, 3, 10, 60)
    skins = {0: "Lab", 1: "Studio"}

    with hx.DisplayLock():
        print(f"app: {args.app}")
        if not Path("/proc/asound/cards").exists():
            print("(no sound card here: without JACK the app runs with no audio device)")

        mapped, painted = measure_start_up(args.app, runs)
        print(f"\nstart-up over {runs} runs (median, min-max):")
        print(f"  window mapped:        {statistics.median(mapped) * 1000:.0f} ms ({min(mapped) * 1000:.0f}-{max(mapped) * 1000:.0f})")
        if painted:
            print(f"  first painted frame:  {statistics.median(painted) * 1000:.0f} ms ({min(painted) * 1000:.0f}-{max(painted) * 1000:.0f})")
        else:
            print("  first painted frame:  never seen within 30 s")

        early, rss, peak = measure_memory(args.app, minute)
        print(f"\nresident memory, Lab skin animating: {early / 1024:.1f} MiB after 5 s, "
              f"{rss / 1024:.1f} MiB after {minute} s (peak {peak / 1024:.1f} MiB)")

        idle = measure_idle(args.app, settle, window)
        print(f"\nCPU at idle, no audio device ({window} s windows, % of one core):")
        for (studio, animate), (share, threads) in idle.items():
            print(f"  {skins[studio]:6} animation {'on ' if animate else 'off'}: {share:5.1f}%   busiest: {describe_threads(threads)}")

        print(f"\nlive audio through JACK at {RATE} Hz / {PERIOD}, Cryo Cathedral, sine into the input:")
        for studio, animate in ((0, 1), (0, 0)):
            share, threads, loads = measure_audio(args.app, args.probe, settle, window, studio, animate)
            idle_share = idle[(studio, animate)][0]
            print(f"  {skins[studio]} animation {'on' if animate else 'off'}: app {share:.1f}% of one core "
                  f"({share - idle_share:+.1f}% over idle); busiest: {describe_threads(threads)}")
            if loads:
                print(f"    JACK DSP load: mean {statistics.mean(loads):.1f}%, max {max(loads):.1f}% "
                      f"of the {PERIOD / RATE * 1000:.2f} ms period")


if __name__ == "__main__":
    main()
