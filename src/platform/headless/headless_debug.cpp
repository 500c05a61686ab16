// The debug channel of the memory device: every text is kept for the tests, and echoed on request.
#include <cstdio>

#include "platform/debug.h"
#include "platform/headless/headless_internal.h"

void DebugOut(const char* text) {
    Headless.debugLines.emplace_back(text ? text : "");
    if (Headless.echoDebug) std::fprintf(stderr, "%s\n", text ? text : "");
}

const std::vector<std::string>& HeadlessDebugLines() { return Headless.debugLines; }

void HeadlessEchoDebug(bool on) { Headless.echoDebug = on; }
