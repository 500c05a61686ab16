// The page's program: the game in its folder of the page's file system (the packaged data under
// /game, user_data/ kept in IndexedDB), then the page is told how it ended.
#include <emscripten/emscripten.h>

#include <unistd.h>

#include <cstdio>

#include "platform/debug.h"
#include "platform/entry.h"
#include "platform/report.h"
#include "platform/web/web_device.h"

// clang-format off
// How the game ended: its exit status and, after a failure, the platform's plain line about it.
EM_JS(void, PageEnded, (int status, const char* explanation), {
    VelmoraPage.ended(status, UTF8ToString(explanation));
});
EM_JS(void, PageNoStorage, (), { VelmoraPage.noStorage(); });
// The page's ?display=N: the value Setting.ini holds for this visit (0: 320x240, other: 640x480), or -1
// to keep the packaged file.
EM_JS(int, PageDisplaySetting, (), { return VelmoraPage.displaySetting(); });
// clang-format on

int main() {
    if (!WebUserDataMount()) {
        // The game still runs; only its record is forgotten with the page.
        DebugOut("This browser keeps no files for this page: the record lasts until the page is closed.");
        PageNoStorage();
    }
    if (chdir("/game") != 0) {
        DebugOut("The game's data is missing from the page.");
        PageEnded(1, "");
        return 1;
    }
    const int display = PageDisplaySetting();
    if (display >= 0) {
        // Only this visit's copy in the page's memory changes; the game reads it as ever.
        if (std::FILE* setting = std::fopen("Setting.ini", "wb")) {
            std::fprintf(setting, "Display=%d\n", display);
            std::fclose(setting);
        }
    }
    const int status = WinMain();
    PageEnded(status, status != 0 ? ReportExplain().c_str() : "");
    return status;
}
