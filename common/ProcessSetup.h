#pragma once
// Process-wide settings every program makes first thing in main().

namespace ProcessSetup {
// A file size limit (ulimit -f) would otherwise kill the process with
// SIGXFSZ in the middle of a write, leaving the temporary behind and, in an
// editor, taking the unsaved work with it. Ignored, the write fails with
// EFBIG like any other write error: reported, temporary removed, old file kept.
void IgnoreFileSizeSignal();
}
