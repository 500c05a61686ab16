// The platform's debug channel: DebugTrace hands every failure text here. The real device writes each
// text as one line to standard error; the memory device keeps them for tests.
#pragma once

// Called by DebugTrace (common/) with each failure text, NUL-terminated UTF-8, one line's worth.
void DebugOut(const char* text);
