#pragma once

// How the drawing writes numbers and text into SVG, the same way every time.

#include <string>

/// A finite number with one decimal ("-0.0" as "0.0"); anything else as 0.0 rather than breaking the
/// file.
std::string SvgNum(float Value);

/// Text with <, >, & and " escaped for an element's content or an attribute.
std::string SvgEscape(const std::string& Text);
