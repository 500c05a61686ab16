// The player's user_data/ folder kept in the browser's IndexedDB: read once before the game starts,
// written back after every file the game replaces (the record), once the replacement is complete, and
// each time the flight recorder has written its file out.
#include <emscripten/emscripten.h>

#include "platform/device.h"
#include "platform/port/recorder.h"
#include "platform/web/web_device.h"

// The game's folder in the page's file system: the packaged data, with user_data/ mounted on IndexedDB.
// clang-format off
EM_ASYNC_JS(int, MountUserData, (), {
    try {
        FS.mkdirTree('/game/user_data');
        FS.mount(IDBFS, {}, '/game/user_data');
    } catch (e) {
        return 0;
    }
    return await new Promise(resolve => FS.syncfs(true, error => resolve(error ? 0 : 1)));
});
// clang-format on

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

bool WebUserDataMount() { return MountUserData() != 0; }

void DevFileReplaced(const char*) {
    // Only user_data/ is kept in the store: the record, the scaling choice, the flight recorder's file.
    SaveUserData();
}

// The page's runs (page/runs.js) read the flight recorder's file to download the run or put it in a
// link while the game goes on: it is brought up to date first.
extern "C" EMSCRIPTEN_KEEPALIVE void WebKeepRun() { RecorderWriteOut(); }
