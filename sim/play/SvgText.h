#pragma once

// How the drawing writes numbers and text into SVG, the same way every time.

#include <string>

/// A finite number with one decimal ("-0.0" as "0.0"); anything else as 0.0 rather than breaking the
/// file.
std::string SvgNum(float Value);

/// Text with <, >, & and " escaped for an element's content or a double-quoted attribute; what XML cannot
/// hold at all (control characters other than tab and line ends, U+FFFE, U+FFFF) becomes U+FFFD.
std::string SvgEscape(const std::string& Text);
