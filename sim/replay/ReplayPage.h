#pragma once

// The replay page: one self-contained HTML file that plays a run back in the browser, made from a
// trace (format 2: its header holds the level). The page's sources live under web/ (the renderer in
// web/renderer/renderer.js, the page in web/replay/) and are built into the program; the run's data
// goes inside the file, packed per actor, so the page needs no network and opens from disk.
//
// The data (JSON, in <script id="replay-data" type="application/json">):
//   {"header": the trace's header event,
//    "lastFrame": N, "step": S,
//    "actors": [{"name", "class", "kind", "spawn": FRAME, "end": FRAME or null, "reason", "hit", "hitKind",
//                "frames": B64 Int32[n], "places": B64 Float32[4n] (x, y, z, yaw), "speeds": B64 Float32[2n]
//                (velocity x, y)}],                         samples, with the spawn and the end as samples
//    "states": [[ACTOR, FRAME, FROM or null, TO]],          ACTOR: index into actors
//    "properties": [[ACTOR, FRAME, NAME, VALUE]],
//    "messages": {"texts": [TEXT], "frame": B64 Int32, "last": B64 Int32 (the last frame of a run of
//                 alike messages), "actor": B64 Int32 (-1: none), "text": B64 Int32, "color": B64
//                 Uint32 (0xRRGGBBAA), "seconds": B64 Float32}}
// B64: a typed array's bytes (little-endian) in base64.

#include <string>

struct FReplayPageResult
{
    /// The page, when Error is empty.
    std::string Html;
    /// "LINE: what was wrong" for a trace the page cannot be made from.
    std::string Error;
};

/// Makes the page from a trace's text.
FReplayPageResult MakeReplayPage(const std::string& TraceText);

/// Reads the trace at TracePath and writes the page to HtmlPath (atomically). The exit code: 0, 65 for
/// a trace the page cannot be made from, 66 for one that cannot be read, 73 for a page that cannot be
/// written; OutError then names the file at fault and says what was wrong.
int WriteReplayPage(const std::string& TracePath, const std::string& HtmlPath, std::string& OutError);
