#!/usr/bin/env python3
"""Holds the level schema that `skarnet schema` writes against the program itself: every level the
project ships and every test level is valid by the schema exactly when `skarnet play` plays it, but for
the faults listed in NAMES_ONLY, which only the level's own names reveal (a schema knows no actor
names). A level may name the schema in "$schema".

usage: check_levels.py --skarnet PATH
Validates with the jsonschema package (Debian's python3-jsonschema), draft 2020-12.
"""
import argparse
import glob
import json
import os
import subprocess
import sys
import tempfile

import jsonschema

TOP = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
LEVELS = [
    "levels/*.json",
    "tests/sim/levels/*.json",
    "tests/sim/levels/bad/*.json",
    "tests/browser/levels/*.json",
    "tests/drawing/*.json",
    "fuzz/corpus/level_reader/*.json",
]
# Refused by the program for what only the names of the level's own actors and content classes show.
NAMES_ONLY = {
    "tests/sim/levels/check_dangling_link.json": "links to an actor that does not exist, and to a box",
    "fuzz/corpus/level_reader/check_dangling_link.json": "the same, as the fuzzer starts from it",
    "tests/sim/levels/bad/duplicate_name.json": "two actors of one name",
    "tests/sim/levels/bad/undefined_content.json": "a content path that no content entry defines",
}


def plays(skarnet, path):
    done = subprocess.run([skarnet, "play", path, "--frames", "1", "--quiet"], capture_output=True)
    if done.returncode not in (0, 65):
        sys.exit(f"skarnet play {path} exited {done.returncode}:\n{done.stderr.decode()}")
    return done.returncode == 0


def schema_errors(validator, path):
    """(JSON pointer, message) of each error; the pointer is None for a file that is not JSON."""
    try:
        with open(path, encoding="utf-8") as file:
            level = json.load(file)
    except ValueError as error:
        return [(None, f"not JSON: {error}")]
    errors = []
    for error in validator.iter_errors(level):
        at = "".join(f"/{part}" for part in error.absolute_path)
        # A key too many or one missing is the fault of that member, as the program places it.
        keys = []
        if error.validator == "additionalProperties" and isinstance(error.instance, dict):
            keys = [k for k in error.instance if k not in error.schema.get("properties", {})]
        elif error.validator == "required" and isinstance(error.instance, dict):
            keys = [k for k in error.validator_value if k not in error.instance]
        errors += [(f"{at}/{key}", error.message) for key in keys] or [(at, error.message)]
    return errors


def program_error_paths(skarnet, path):
    """The JSON pointers of the errors `skarnet check --json` reports."""
    done = subprocess.run([skarnet, "check", path, "--json"], capture_output=True)
    report = json.loads(done.stdout)
    return [d["path"] for d in report["diagnostics"] if d["severity"] == "error"]


def related(a, b):
    """One pointer lies within the other: both speak of the same value."""
    return a == b or a.startswith(b + "/") or b.startswith(a + "/")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--skarnet", required=True)
    skarnet = parser.parse_args().skarnet
    schema = json.loads(subprocess.run([skarnet, "schema"], check=True, capture_output=True).stdout)
    jsonschema.Draft202012Validator.check_schema(schema)
    validator = jsonschema.Draft202012Validator(schema)

    paths = sorted({p for pattern in LEVELS for p in glob.glob(os.path.join(TOP, pattern), recursive=True)})
    faults = []
    counts = {"valid": 0, "refused": 0}  # by the schema
    for path in paths:
        name = os.path.relpath(path, TOP)
        played = plays(skarnet, path)
        errors = schema_errors(validator, path)
        counts["valid" if not errors else "refused"] += 1
        if played and errors:
            faults.append(f"{name}: plays, but the schema refuses it: {errors[0]}")
        elif not played and errors and errors[0][0] is not None:
            # Both refuse it: for the same value.
            ours = program_error_paths(skarnet, path)
            if not any(related(mine, theirs) for mine, _ in errors for theirs in ours):
                faults.append(f"{name}: the schema refuses {[e[0] for e in errors]}, skarnet {ours}")
        elif not played and not errors and name not in NAMES_ONLY:
            faults.append(f"{name}: refused by skarnet, but valid by the schema")
        elif not played and errors and name in NAMES_ONLY:
            faults.append(f"{name}: listed as a fault of names only, but the schema refuses it: {errors[0]}")

    # A level may say which schema it follows; the program reads on.
    with open(os.path.join(TOP, "levels", "two_waypoints.json"), encoding="utf-8") as file:
        level = json.load(file)
    level = {"$schema": "https://example.invalid/skarnet-level.schema.json", **level}
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "with-schema.json")
        with open(path, "w", encoding="utf-8") as file:
            json.dump(level, file)
        if not plays(skarnet, path) or schema_errors(validator, path):
            faults.append("a level with \"$schema\" is refused")

    if len(paths) < 55 or counts["valid"] < 10 or counts["refused"] < 20:
        faults.append(f"too few levels to say anything: {len(paths)} ({counts})")
    for fault in faults:
        print(fault, file=sys.stderr)
    print(f"{len(paths)} levels: {counts['valid']} valid by the schema, {counts['refused']} refused by it")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
