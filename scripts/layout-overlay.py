#!/usr/bin/env python3
"""Outlines the skin layout on the skin pictures so art and layout can be compared.

Writes <out>/lab-overlay.png and <out>/studio-overlay.png (default out: build/layout-overlay):
each background with every component rectangle (cyan) and knob circle (magenta)
drawn on top and labelled with its id. Needs python3 and ImageMagick's convert.
"""

import json
import os
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# DejaVu Sans from the Debian package fonts-dejavu-core.
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
SKINS = (("OrvelLab", "orvel-lab-mode-rig.png", "lab-overlay.png"),
         ("OrvelStudio", "studio-orvel-rig.png", "studio-overlay.png"))


def draw_commands(entry):
    args = ["-fill", "none", "-strokewidth", "2"]
    for name, c in entry["comps"].items():
        x, y, w, h = c["x"], c["y"], c["w"], c["h"]
        args += ["-stroke", "#00E5FF", "-draw", f"rectangle {x},{y} {x + w},{y + h}"]
    for name, k in entry["knobs"].items():
        cx, cy, r = k["center"][0], k["center"][1], k["r"]
        args += ["-stroke", "#FF3DF2", "-draw", f"circle {cx},{cy} {cx + r},{cy}",
                 "-draw", f"line {cx - 6},{cy} {cx + 6},{cy}", "-draw", f"line {cx},{cy - 6} {cx},{cy + 6}"]
    args += ["-stroke", "none", "-font", FONT, "-pointsize", "13", "-undercolor", "#000000B0"]
    for name, c in entry["comps"].items():
        args += ["-fill", "#00E5FF", "-draw", f"text {c['x'] + 2},{c['y'] + 13} '{name}'"]
    for name, k in entry["knobs"].items():
        args += ["-fill", "#FF3DF2", "-draw", f"text {k['center'][0] - 20},{k['center'][1] + 22} '{name}'"]
    return args


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build", "layout-overlay")
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(ROOT, "resources", "layout.json"), encoding="utf-8") as f:
        layout = json.load(f)
    for skin, picture, result in SKINS:
        target = os.path.join(out, result)
        subprocess.run(["convert", os.path.join(ROOT, "resources", picture)] + draw_commands(layout[skin])
                       + [target], check=True)
        print(target)


if __name__ == "__main__":
    main()
