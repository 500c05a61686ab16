// Failure texts of the sound groups that name the WAV file they are about.
#pragma once

// Formats `format` (one "%s") with the file name into a 256-byte text and hands it to DebugTrace.
// A text that does not fit is cut short.
void DSTraceFile(const char* format, const char* fileName);
