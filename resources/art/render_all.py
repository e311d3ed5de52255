"""Renders the five skin pictures into resources/ from the layout description."""

import json
import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import faces  # noqa: E402
import lab  # noqa: E402
import studio  # noqa: E402

RESOURCES = os.path.dirname(HERE)


def main(only=None):
    with open(os.path.join(RESOURCES, "layout.json"), encoding="utf-8") as f:
        layout = json.load(f)
    jobs = {
        "orvel-lab-mode-rig.png": lambda p: lab.Lab(layout["OrvelLab"]).render().save(p),
        "studio-orvel-rig.png": lambda p: studio.Studio(layout["OrvelStudio"]).render().save(p),
        "freeze-pushed.png": lambda p: faces.freeze_pushed().save(p, optimize=True),
        "valve_morbel.png": lambda p: faces.handwheel(main=True).save(p, optimize=True),
        "valve1.png": lambda p: faces.handwheel(main=False).save(p, optimize=True),
    }
    for name, job in jobs.items():
        if only and name not in only:
            continue
        start = time.time()
        job(os.path.join(RESOURCES, name))
        print(f"{name}: {time.time() - start:.1f} s")


if __name__ == "__main__":
    main(sys.argv[1:])
