// The player's user_data/ folder kept in the browser's IndexedDB: read once before the game starts,
// written back after every file the game replaces (the record, the options), once the replacement is
// complete, and each time the flight recorder has written its file out. The game's Setting.ini lies
// with the packaged data, which the page loads afresh at every visit: the options screen's change to it
// is kept in the store as user_data/Setting.ini and put in the packaged one's place at the next visit.
#include <emscripten/emscripten.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/device.h"
#include "platform/host/host.h"
#include "platform/port/recorder.h"
#include "platform/web/web_device.h"

// The game's folder in the page's file system: the packaged data, with user_data/ mounted on IndexedDB
// and read before main (web_files.pre.js): whether that went well.
EM_JS(int, UserDataKept, (), { return Module.velmoraUserDataKept ? 1 : 0; });

// Writes the folder back to IndexedDB. A write asked for while one is under way follows it, so the last
// state always reaches the store; the page hears when all are done (its tests wait for that).
// clang-format off
EM_JS(void, SaveUserData, (), {
    const state = Module.velmoraSaving || (Module.velmoraSaving = {running: false, again: false});
    if (state.running) {
        state.again = true;
        return;
    }
    const run = () => {
        state.running = true;
        state.again = false;
        FS.syncfs(false, error => {
            state.running = false;
            if (error) VelmoraPage.debug('user_data could not be kept in this browser: ' + error);
            if (state.again) run();
            else VelmoraPage.userDataSaved(!error);
        });
    };
    run();
});
// clang-format on

namespace {

constexpr const char* SETTING = "/game/Setting.ini";
constexpr const char* KEPT_SETTING = "/game/user_data/Setting.ini";

// Setting.ini is one short line; a copy of more than this is no copy of it.
constexpr size_t SETTING_BOUND = 64 * 1024;

// Copies a file whole, written safely; nothing when there is none to copy. (Our own calls rather than
// std::filesystem, which would bring the C++ library's locales into the page's program: 160 KB.)
void CopyOver(const char* from, const char* to) {
    std::vector<uint8_t> bytes;
    std::string why;
    if (HostReadFile(from, SETTING_BOUND, &bytes, &why) != HOST_OPEN_OK) return;
    HostSafeWriteFile(to, bytes.data(), bytes.size(), &why);
}

}  // namespace

bool WebUserDataMount() {
    if (UserDataKept() == 0) return false;
    CopyOver(KEPT_SETTING, SETTING);
    return true;
}

void DevFileReplaced(const char* path) {
    // Only user_data/ is kept in the store: the record, the options, the flight recorder's file, and a
    // copy of Setting.ini.
    if (path != nullptr && std::strcmp(path, "Setting.ini") == 0) CopyOver(SETTING, KEPT_SETTING);
    SaveUserData();
}

// The page's runs (page/runs.js) read the flight recorder's file to download the run or put it in a
// link while the game goes on: it is brought up to date first.
extern "C" EMSCRIPTEN_KEEPALIVE void WebKeepRun() { RecorderWriteOut(); }
