// The page's program: the program piece of the port layer around the game, in its folder of the page's
// file system (the packaged data under /game, user_data/ kept in IndexedDB); then the page is told how it
// ended.
//
// A page's thread may not wait, so WinMain's loop is run here from its own steps (entry.h), as WinMain
// runs them, until it must wait: for the refresh its next frame falls in, for an event while the game is
// not in front, or for the page's turn. It then returns to the page, which runs it again when that has
// come (WebRefresh, WebWoken). PageMain starts it and returns.
#include <emscripten/emscripten.h>

#include <cstdint>
#include <string>

#include "platform/debug.h"
#include "platform/entry.h"
#include "platform/host/host.h"
#include "platform/port/program.h"
#include "platform/web/web_device.h"
#include "platform/window.h"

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

namespace {

// The page shows a failure itself, with the game's own messages that its console kept.
std::string FailureLine;

void TellPlayer(const std::string& line, const std::string&) { FailureLine = line; }

const ProgramFrame Frame{"/game", false, "", "", true, TellPlayer};

WinMainSteps Steps{};
bool Running = false;  // between the start and the end of WinMain's loop
WinMessage Msg = {MSG_NONE, 0, 0};

void Ended(int status) {
    Running = false;
    status = ProgramEnd(status, Frame);
    PageEnded(status, FailureLine.c_str());
}

// WinMain's loop, until it must wait or has ended.
void RunLoop() {
    while (Running) {
        const int pass = Steps.pass(&Msg);
        if (pass < 0) {
            Steps.end();
            Ended(Msg.flag);
            return;
        }
        if (WebEventsAwaited() || WebTurnOwed()) return;
        if (pass > 0) {
            if (!WebFrameDue(Steps.frameWaitLeft())) return;
            if (!Steps.frame()) {
                Steps.end();
                Ended(1);
                return;
            }
        }
    }
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void WebRefresh(double time) {
    if (!Running) return;
    WebClockRefresh(time);
    RunLoop();
}

extern "C" EMSCRIPTEN_KEEPALIVE void WebWoken() {
    if (!Running) return;
    WebEventsWoken();
    RunLoop();
}

int PageMain(int argc, char** argv, const WinMainSteps& steps) {
    Steps = steps;
    if (!WebUserDataMount()) {
        // The game still runs; only its record is forgotten with the page.
        DebugOut("This browser keeps no files for this page: the record lasts until the page is closed.");
        PageNoStorage();
    }
    int status = 0;
    if (!ProgramStart(argc, argv, Frame, &status)) {
        PageEnded(status, FailureLine.c_str());
        return status;
    }
    const int display = PageDisplaySetting();
    if (display >= 0) {
        // Only this visit's copy in the page's memory changes; the game reads it as ever.
        const std::string setting = "Display=" + std::to_string(display) + "\n";
        std::string why;
        if (!HostSafeWriteFile("Setting.ini", reinterpret_cast<const uint8_t*>(setting.data()), setting.size(), &why)) {
            DebugOut(("Setting.ini could not be written for this visit: " + why).c_str());
        }
    }
    if (!Steps.start()) {
        Ended(1);
        return 0;
    }
    Running = true;
    RunLoop();
    return 0;
}
