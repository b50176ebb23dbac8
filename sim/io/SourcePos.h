#pragma once

#include <cstddef>

/// A place in a text. Line and Column are 1-based; Column counts UTF-8 code points from the start of
/// the line (a tab is one), so that editors agree with it. Offset counts bytes from the start of the
/// text. A leading byte order mark is skipped by the reader and takes no column.
struct FSourcePos
{
    int Line = 1;
    int Column = 1;
    size_t Offset = 0;

    friend bool operator==(const FSourcePos&, const FSourcePos&) = default;
};
