#!/usr/bin/env python3
"""The drawing's labels, measured in a real browser: no label covers another, nor a waypoint or a
marker. Plays each level with `skarnet play --svg`, puts every drawing in one page, lets headless
Chromium lay the text out and reads the boxes back.

usage: labels_apart.py SKARNET CHROMIUM LEVEL... ("demo" for the built-in level)
"""
import html
import json
import os
import re
import subprocess
import sys
import tempfile

MEASURE = """
<script>
const boxes = [];
for (const svg of document.querySelectorAll('svg')) {
  const box = e => { const b = e.getBBox(); return {x: b.x, y: b.y, w: b.width, h: b.height}; };
  boxes.push({
    level: svg.parentNode.dataset.level,
    texts: [...svg.querySelectorAll('text')].map(t => ({text: t.textContent, group: t.closest('g').id, ...box(t)})),
    markers: [...svg.querySelectorAll('#waypoints circle, #tracks circle, #marks > *')].map(box),
  });
}
document.body.dataset.boxes = JSON.stringify(boxes);
</script>
"""

# Glyph boxes of neighbouring lines touch; a label covers another when they share more than this.
TOLERANCE = 1.0  # drawing units (cm)


def overlap(a, b):
    width = min(a["x"] + a["w"], b["x"] + b["w"]) - max(a["x"], b["x"])
    height = min(a["y"] + a["h"], b["y"] + b["h"]) - max(a["y"], b["y"])
    return width > TOLERANCE and height > TOLERANCE


def main():
    skarnet, chromium, levels = sys.argv[1], sys.argv[2], sys.argv[3:]
    with tempfile.TemporaryDirectory() as work:
        page = ["<!doctype html><html><body>"]
        for level in levels:
            svg = os.path.join(work, "drawing.svg")
            args = [skarnet, "play"] + ([] if level == "demo" else [level]) + ["--quiet", "--svg", svg]
            played = subprocess.run(args, capture_output=True, text=True)
            if played.returncode != 0:
                sys.exit(f"{level}: skarnet play failed ({played.returncode}): {played.stderr}")
            with open(svg, encoding="utf-8") as drawing:
                page.append(f'<div data-level="{html.escape(level)}">{drawing.read()}</div>')
        page.append(MEASURE + "</body></html>")
        with open(os.path.join(work, "page.html"), "w", encoding="utf-8") as out:
            out.write("".join(page))
        dom = subprocess.run(
            [chromium, "--headless", "--no-sandbox", "--disable-gpu", "--dump-dom",
             "file://" + os.path.join(work, "page.html")],
            capture_output=True, text=True, timeout=120).stdout
    found = re.search(r'data-boxes="([^"]*)"', dom)
    if not found:
        sys.exit("the browser did not measure the drawings:\n" + dom[:2000])
    faults = []
    for drawing in json.loads(html.unescape(found.group(1))):
        texts, markers = drawing["texts"], drawing["markers"]
        labels = [t for t in texts if t["group"] == "labels"]
        if not labels or not markers:
            faults.append(f"{drawing['level']}: no labels or no markers to measure")
        for i, a in enumerate(texts):
            for b in texts[i + 1:]:
                if overlap(a, b):
                    faults.append(f"{drawing['level']}: \"{a['text']}\" covers \"{b['text']}\"")
        for label in labels:
            for marker in markers:
                if overlap(label, marker):
                    faults.append(f"{drawing['level']}: \"{label['text']}\" covers a marker at "
                                  f"({marker['x'] + marker['w'] / 2:.0f}, {marker['y'] + marker['h'] / 2:.0f})")
    if faults:
        sys.exit("\n".join(faults))
    print(f"{len(levels)} drawings, labels apart")


if __name__ == "__main__":
    main()
