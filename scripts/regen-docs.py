#!/usr/bin/env python3
"""Regenerates what the documentation shows of the program's output, from the program itself:

- every fenced block of README.md whose first line is "$ skarnet ARGS" gets, below that line, what
  `skarnet ARGS` prints on standard output (run from the repository's top, without a terminal);
- docs/demo.svg is the drawing of the built-in demo (`skarnet play --svg -`);
- docs/level.schema.json is the level schema (`skarnet schema`).

usage: scripts/regen-docs.py [--check] [--skarnet PATH]
  --check    change nothing; say what differs and exit 1 when anything would change
  --skarnet  the program to run (default: build/default/sim/skarnet)

This is the one way to update those files: a test runs it with --check, so they never drift from what
the program prints.
"""
import argparse
import difflib
import os
import re
import shlex
import subprocess
import sys

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FENCE = re.compile(r"^```[^\n]*\n\$ skarnet (?P<args>[^\n]*)\n(?P<output>.*?)^```$", re.M | re.S)
# The program's own colour and progress decisions are left out of it: no terminal, no colour.
ENVIRONMENT = dict(os.environ, NO_COLOR="1", TERM="dumb")


def run(skarnet, args):
    done = subprocess.run([skarnet] + args, cwd=TOP, capture_output=True, env=ENVIRONMENT)
    if done.returncode not in (0, 1):
        sys.exit(f"skarnet {shlex.join(args)} failed ({done.returncode}):\n{done.stderr.decode()}")
    return done.stdout.decode()


def readme(skarnet, text):
    def sample(match):
        args = match.group("args")
        return match.group(0).replace(match.group("output"), run(skarnet, shlex.split(args)), 1)

    return FENCE.sub(sample, text)


GENERATED = {
    "README.md": lambda skarnet, old: readme(skarnet, old),
    "docs/demo.svg": lambda skarnet, old: run(skarnet, ["play", "--quiet", "--svg", "-"]),
    # The levels under levels/ name it in "$schema", for editors.
    "docs/level.schema.json": lambda skarnet, old: run(skarnet, ["schema"]),
}


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--check", action="store_true")
    parser.add_argument("--skarnet", default=os.path.join(TOP, "build", "default", "sim", "skarnet"))
    options = parser.parse_args()
    skarnet = os.path.abspath(options.skarnet)
    stale = []
    for name, make in GENERATED.items():
        path = os.path.join(TOP, name)
        with open(path, encoding="utf-8") as file:
            old = file.read()
        new = make(skarnet, old)
        if new == old:
            continue
        stale.append(name)
        if options.check:
            diff = difflib.unified_diff(old.splitlines(True), new.splitlines(True), name, name + " (regenerated)")
            # Drawings have long lines: enough of each to see where.
            sys.stdout.writelines(line if len(line) < 160 else line[:157] + "...\n" for line in list(diff)[:60])
        else:
            with open(path, "w", encoding="utf-8") as file:
                file.write(new)
            print(f"regenerated {name}")
    if options.check and stale:
        print(f"\n{', '.join(stale)} differ from what the program prints: run scripts/regen-docs.py")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
