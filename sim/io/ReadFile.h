#pragma once

#include <string>

enum class EReadResult
{
    Ok,
    /// Nothing is at the path (or a part of it is not a directory).
    NotFound,
    /// Something is there but cannot be read: no permission, a directory, an input/output error.
    Unreadable,
};

/// Reads the whole file at Path into OutContents. On failure OutContents is left empty and OutError
/// says why, without the path (the caller names the file once): "cannot open: No such file or
/// directory".
EReadResult ReadWholeFile(const std::string& Path, std::string& OutContents, std::string& OutError);
