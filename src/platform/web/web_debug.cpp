// The debug channel: each text goes to the browser's console as one line, and the page keeps the last
// few to show when the game cannot start.
#include <emscripten/emscripten.h>

#include "platform/port/port.h"

// clang-format off
EM_JS(void, PageDebug, (const char* text), { VelmoraPage.debug(UTF8ToString(text)); });
// clang-format on

void DevDebugOut(const char* text) { PageDebug(text); }
