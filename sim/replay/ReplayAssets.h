#pragma once

// The replay page's sources, built into the program from web/ (see sim/replay/EmbedAssets.cmake).

#include <string_view>

namespace ReplayAssets
{
/// web/replay/page.html: the page, with /*@STYLE@*/, /*@RENDERER@*/, /*@REPLAY@*/ and @DATA@ to fill in.
std::string_view PageTemplate();
/// web/replay/replay.css
std::string_view Style();
/// web/renderer/renderer.js: draws a world state from above.
std::string_view Renderer();
/// web/replay/replay.js: the timeline, the panels and the model of the run.
std::string_view Replay();
} // namespace ReplayAssets
