"""Compares the CPU use of two builds of the stand-alone app side by side: the
previous build and a new one, started in turn on the same machine in one run,
each with the tour seen, settled, then sampled over a window, for each skin
with animation on and off (and, with --large, the Lab skin animating in a larger
window). Prints every sample, the medians, and the ratio new / previous.

A measurement script, not a test: it prints figures and checks nothing. The
machine may be shared, so the two builds alternate within every round (the
order flips from round to round) and the medians over the rounds are compared.
Run it under an X display from the repository root:

    xvfb-run -a -s "-screen 0 1600x1200x24" python3 tests/e2e/compare_app_cpu.py \\
        PREVIOUS_APP NEW_APP [--rounds 3] [--window 20] [--large 1339x1032] [--only lab-on]

--quick shortens every window (for trying the script, not for figures).
"""

import argparse
import statistics
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

import halcyne_app as hx  # noqa: E402
from measure_app import CRYO_CATHEDRAL, cpu_share, describe_threads, start_app  # noqa: E402

SKINS = {0: "Lab", 1: "Studio"}

# The window draws a 4-pixel border around its content and a 26-pixel title bar.
FRAME_WIDTH, FRAME_HEIGHT = 8, 34


def editor_size(app):
    _, _, width, height = app.geometry()
    return width - FRAME_WIDTH, height - FRAME_HEIGHT


def resize_editor(app, width, height):
    """Resizes the window so that its editor becomes width by height, as a user
    dragging the window's edge would, and waits until the window follows."""
    hx._xdotool("windowsize", "--sync", app.window, str(width + FRAME_WIDTH), str(height + FRAME_HEIGHT))
    deadline = time.time() + 5
    while editor_size(app) != (width, height) and time.time() < deadline:
        time.sleep(0.1)


def sample(binary, studio, animate, size, settle, window):
    """(% of one core, busiest threads, editor size) of one run of the app."""
    home = hx.AppHome()
    app = start_app(binary, home, dict(CRYO_CATHEDRAL, animate=animate, studio=studio))
    try:
        if size is not None:
            resize_editor(app, *size)
        app.move_pointer_away()
        time.sleep(settle)
        share, threads = cpu_share(app.pid, window)
        return share, threads, editor_size(app)
    finally:
        app.kill()
        home.cleanup()


def parse_size(text):
    width, height = text.lower().split("x")
    return int(width), int(height)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("previous", help="the previous build of the app")
    parser.add_argument("new", help="the new build of the app")
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--settle", type=float, default=3.0, help="seconds between start and sampling")
    parser.add_argument("--window", type=float, default=20.0, help="seconds of sampling")
    parser.add_argument("--large", type=parse_size, default=None, metavar="WxH",
                        help="also measure the Lab skin animating with the editor at this size")
    parser.add_argument("--quick", action="store_true", help="short windows, for trying the script")
    parser.add_argument("--only", action="append", choices=["lab-on", "lab-off", "studio-on", "studio-off"],
                        help="measure only this case (may be given more than once; --large still adds its case)")
    args = parser.parse_args()
    if args.quick:
        args.rounds, args.settle, args.window = 1, 1.0, 2.0

    builds = {"previous": args.previous, "new": args.new}
    names = {(0, 1): "lab-on", (0, 0): "lab-off", (1, 1): "studio-on", (1, 0): "studio-off"}
    cases = [(studio, animate, None) for studio in (0, 1) for animate in (1, 0)
             if not args.only or names[(studio, animate)] in args.only]
    if args.large is not None:
        cases.append((0, 1, args.large))

    def describe(case):
        studio, animate, size = case
        text = f"{SKINS[studio]:6} animation {'on ' if animate else 'off'}"
        return text + (f" at {size[0]}x{size[1]}" if size else " at 1086x814")

    samples = {(case, build): [] for case in cases for build in builds}
    with hx.DisplayLock():
        for name, binary in builds.items():
            print(f"{name:8}: {binary}")
        print(f"{args.rounds} rounds, {args.settle:g} s settling, {args.window:g} s windows, % of one core\n")
        for round_index in range(args.rounds):
            order = list(builds) if round_index % 2 == 0 else list(reversed(builds))
            for case in cases:
                for build in order:
                    share, threads, size = sample(builds[build], case[0], case[1], case[2], args.settle, args.window)
                    samples[(case, build)].append(share)
                    print(f"round {round_index + 1}  {describe(case)}  {build:8} {share:5.1f}%   "
                          f"(editor {size[0]}x{size[1]}; busiest: {describe_threads(threads, 2)})", flush=True)

    print("\nmedians (% of one core):")
    print(f"  {'case':36} {'previous':>9} {'new':>9} {'new/previous':>13}")
    for case in cases:
        previous = statistics.median(samples[(case, 'previous')])
        new = statistics.median(samples[(case, 'new')])
        ratio = new / previous if previous > 0 else float("nan")
        print(f"  {describe(case):36} {previous:8.1f}% {new:8.1f}% {ratio:13.2f}")


if __name__ == "__main__":
    main()
