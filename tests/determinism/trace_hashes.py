#!/usr/bin/env python3
"""Pins what the game does: the SHA-256 of the trace of each run listed in trace-hashes.txt.

The engine's math is its own (no processor estimate, no C library sine), so these traces are the same
on every machine and in the WebAssembly build; a changed hash means a changed result somewhere.

usage: trace_hashes.py --skarnet PATH [--update]
Each line of trace-hashes.txt is "SHA256  ARGS": the trace of `skarnet play ARGS`, run from the
repository's top. --update writes the hashes the program gives now (after a change that is meant).
"""
import argparse
import hashlib
import os
import subprocess
import sys
import tempfile

TOP = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
PINS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "trace-hashes.txt")


def trace_hash(skarnet, args):
    with tempfile.TemporaryDirectory() as scratch:
        trace = os.path.join(scratch, "trace.jsonl")
        done = subprocess.run([skarnet, "play", *args.split(), "--quiet", "--trace", trace], cwd=TOP,
                              stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        if done.returncode != 0:
            return None, f"exit {done.returncode}: {done.stderr.strip()}"
        with open(trace, "rb") as f:
            return hashlib.sha256(f.read()).hexdigest(), None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--skarnet", required=True)
    parser.add_argument("--update", action="store_true")
    options = parser.parse_args()

    with open(PINS) as f:
        lines = [line.rstrip("\n") for line in f]
    failures = 0
    out = []
    for line in lines:
        if not line.strip() or line.startswith("#"):
            out.append(line)
            continue
        pinned, _, args = line.partition("  ")
        actual, error = trace_hash(options.skarnet, args)
        if error:
            print(f"{PINS}: play {args}: {error}", file=sys.stderr)
            failures += 1
            out.append(line)
            continue
        if actual != pinned:
            if not options.update:
                print(f"{PINS}: play {args}: trace hash {actual}, pinned {pinned}", file=sys.stderr)
                failures += 1
        out.append(f"{actual}  {args}")
    if options.update:
        with open(PINS, "w") as f:
            f.write("\n".join(out) + "\n")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
