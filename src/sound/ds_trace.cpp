/*
 * Puts a file name into a failure text, a null name becoming empty.
 */
#include "sound/ds_trace.h"

#include <cstdio>

#include "common/common.h"

void DSTraceFile(const char* format, const char* fileName) {
    char text[256];
    std::snprintf(text, sizeof text, format, fileName != nullptr ? fileName : "");
    DebugTrace(text);
}
