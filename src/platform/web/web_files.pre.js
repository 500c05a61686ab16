// The page program's first step (linked with --pre-js, so it sees the program's own FS and IDBFS): the
// player's user_data/ folder is mounted on the browser's IndexedDB and read before main runs
// (web_files.cpp's WebUserDataMount asks how that went). The game starts once it has been read, or
// found unreadable.
Module['preRun'] = [].concat(Module['preRun'] || [], function mountUserData() {
    Module['velmoraUserDataKept'] = false;
    try {
        FS.mkdirTree('/game/user_data');
        FS.mount(IDBFS, {}, '/game/user_data');
    } catch (e) {
        return;
    }
    addRunDependency('velmora-user-data');
    FS.syncfs(true, function (error) {
        Module['velmoraUserDataKept'] = !error;
        removeRunDependency('velmora-user-data');
    });
});
