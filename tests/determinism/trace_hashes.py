#!/usr/bin/env python3
"""Pins what the game does: the SHA-256 of the trace of each run listed in trace-hashes.txt.

The engine's math is its own (no processor estimate, no C library sine), so these traces are the same
on every machine and in the WebAssembly build; a changed hash means a changed result somewhere.

usage: trace_hashes.py --skarnet PATH [--make-crowd PATH] [--update]
Each line of trace-hashes.txt is "SHA256  ARGS": the trace of `skarnet play ARGS`, run from the
repository's top. An argument crowd:SIDE:PRINCIPALS stands for the crowd level of that shape (a grid of
SIDE x SIDE waypoints), written by --make-crowd; without --make-crowd those lines are an error.
--update writes the hashes the program gives now (after a change that is meant).
"""
import argparse
import hashlib
import os
import subprocess
import sys
import tempfile

TOP = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
PINS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "trace-hashes.txt")


def crowd_level(make_crowd, scratch, word):
    """The path of the crowd level a crowd:SIDE:PRINCIPALS argument names, written into scratch."""
    _, side, principals = word.split(":")
    name = f"crowd_{side}_{principals}.json"
    if not os.path.exists(os.path.join(scratch, name)):
        subprocess.run([make_crowd, os.path.join(scratch, name), side, principals], check=True)
    return name


def trace_hash(skarnet, make_crowd, args):
    with tempfile.TemporaryDirectory() as scratch:
        words = args.split()
        # The trace names the level's file as given: a crowd is played from the scratch folder, by name.
        cwd = TOP
        if any(word.startswith("crowd:") for word in words):
            if not make_crowd:
                return None, "a crowd level needs --make-crowd"
            words = [crowd_level(make_crowd, scratch, w) if w.startswith("crowd:") else w for w in words]
            cwd = scratch
        trace = os.path.join(scratch, "trace.jsonl")
        done = subprocess.run([skarnet, "play", *words, "--quiet", "--trace", trace], cwd=cwd,
                              stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        if done.returncode != 0:
            return None, f"exit {done.returncode}: {done.stderr.strip()}"
        digest = hashlib.sha256()
        with open(trace, "rb") as f:
            for block in iter(lambda: f.read(1 << 20), b""):
                digest.update(block)
        return digest.hexdigest(), None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--skarnet", required=True)
    parser.add_argument("--make-crowd", help="the make_crowd_level program, for crowd:SIDE:PRINCIPALS")
    parser.add_argument("--update", action="store_true")
    options = parser.parse_args()
    options.skarnet = os.path.abspath(options.skarnet)
    if options.make_crowd:
        options.make_crowd = os.path.abspath(options.make_crowd)

    with open(PINS) as f:
        lines = [line.rstrip("\n") for line in f]
    failures = 0
    out = []
    for line in lines:
        if not line.strip() or line.startswith("#"):
            out.append(line)
            continue
        pinned, _, args = line.partition("  ")
        actual, error = trace_hash(options.skarnet, options.make_crowd, args)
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
