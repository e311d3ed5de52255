"""Runs a Windows program under Wine in a private prefix and home folder, made for
the run and removed after it, and exits with the program's exit code.

Usage: python3 run_in_wine.py [--timeout SECONDS] PROGRAM [ARGUMENTS...]
"""

import argparse
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

import wine_home  # noqa: E402


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--timeout", type=float, default=1500, help="seconds before the program is ended")
    parser.add_argument("program")
    parser.add_argument("arguments", nargs=argparse.REMAINDER)
    options = parser.parse_args()
    code = wine_home.run(options.program, options.arguments, options.timeout)
    if code is None:
        print(f"{options.program} did not finish within {options.timeout:g} s", file=sys.stderr)
        return 1
    return code


if __name__ == "__main__":
    sys.exit(main())
