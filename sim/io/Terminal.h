#pragma once

// Whether a file descriptor is a terminal, for colour, progress lines and quoted source lines.

/// True when FileDescriptor (0, 1, 2, ...) is a terminal. Under Node (the WebAssembly build of the
/// program), Node's own answer for the process's descriptor: the C library there calls every standard
/// stream a terminal, piped or not.
bool IsTerminal(int FileDescriptor);
