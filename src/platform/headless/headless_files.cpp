// The memory device keeps files only where the game put them; tests may watch each replacement.
#include "platform/headless/headless_internal.h"

void DevFileReplaced(const char* path) {
    if (Headless.fileHook != nullptr) Headless.fileHook(path, Headless.fileContext);
}

void HeadlessSetFileHook(void (*hook)(const char* path, void* context), void* context) {
    Headless.fileHook = hook;
    Headless.fileContext = context;
}
