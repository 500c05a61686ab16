// The operating system under the platform layer: the few things Linux and Windows do differently.
//
// host_posix.cpp serves Linux (and the browser's file system, which behaves like it), host_windows.cpp
// serves Windows; the build compiles exactly one of them. Everything above this header is the same on
// both. Paths are UTF-8 everywhere in the program; on Windows they reach the system as UTF-16 here (the
// system's own narrow calls would take them in the machine's code page instead).
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

// An open file: a descriptor on POSIX, a handle on Windows.
using HostFile = intptr_t;

enum HostOpenResult : int32_t {
    HOST_OPEN_OK = 0,
    HOST_OPEN_MISSING,    // no such file (or no such folder on the way to it)
    HOST_OPEN_FAILED,     // it exists but cannot be opened, or is not a plain file
    HOST_OPEN_TOO_LARGE,  // (HostReadFile) it holds more than was asked for
};

// --- Reading (files.cpp: FileReadAll, FileReadHead; the replay script's reader) ---

// Opens a plain file for reading and answers its size. Anything else (a folder, a device, a pipe, a
// socket) is refused without waiting: it is never opened in a way that could block, and what the
// opened name turned out to be is checked again on the open file. Links are followed. On failure *why
// says why in the system's words ("it is a folder" for a folder, "it is not a plain file" for the rest).
HostOpenResult HostOpenRead(const std::string& path, HostFile* file, uint64_t* size, std::string* why);
// Reads up to `count` bytes, fewer only at the end of the file; -1 on an error (*why says which).
long long HostRead(HostFile file, uint8_t* dest, size_t count, std::string* why);
void HostClose(HostFile file);
// The whole of a small plain file, opened as HostOpenRead opens it (host_common.cpp): the port's own
// files and the replay's copy of the data. A file of more than `maxBytes` is refused unread beyond
// them (HOST_OPEN_TOO_LARGE, *why "it is larger than N bytes"); so is one that grows past them as it is
// read.
HostOpenResult HostReadFile(const std::string& path, size_t maxBytes, std::vector<uint8_t>* out, std::string* why);

// --- The safe save (files.cpp: FileWriteReplace), step by step ---

// What a replacement takes over from the file it replaces: its permission bits (POSIX) or its
// attributes (Windows).
struct HostKeep {
    uint32_t bits = 0;
    bool exists = false;
};
// Whether `path` may be replaced: true when there is no file there yet, or a plain file this user may
// write. On POSIX the permission bits decide, for the super-user too (access() alone would let root
// write anything); on Windows a read-only file is refused, and so is one the system will not open for
// writing. *keep tells what the new file takes over; *why, when given, says why not.
bool HostMayReplace(const std::string& path, HostKeep* keep, std::string* why = nullptr);
// What a new file is made with when it replaces none: readable by all and writable by its owner
// (POSIX), the normal attributes (Windows).
HostKeep HostNewFileKeep();
// Creates a new, empty temporary file beside `path` (its name starts with path + ".tmp"), with what
// `keep` says, or a new file's defaults; answers it open for writing and its name.
bool HostCreateTemp(const std::string& path, const HostKeep& keep, HostFile* file, std::string* tempPath);
bool HostWriteAll(HostFile file, const uint8_t* bytes, size_t count);
// Flushes the file to the disk; false when that failed.
bool HostSync(HostFile file);
// Flushes the file to the disk and closes it; false when either failed (it is closed all the same).
bool HostSyncClose(HostFile file);
// Puts `from` in the place of `to` in one step: an existing `to` is replaced atomically, so a crash
// leaves either the old file or the new one, never neither. Waits until the change is on the disk.
bool HostReplace(const std::string& from, const std::string& to);
void HostRemove(const std::string& path);
// The system's words for why the last host call above failed.
std::string HostLastError();

// --- A file written safely in one go or piece by piece (the port's files, the replay tool's outputs) ---
// (host_common.cpp, from the steps above)

// The same steps as the record's save: a new temporary file beside `path` (never a link followed: it is
// made new), written, flushed to the disk, then renamed into place, so that whatever stood at `path`
// stays whole until the new file is complete. A link at `path` is replaced, never written through.
struct HostSafeFile {
    HostFile file = 0;
    std::string path;  // where it goes
    std::string temp;  // the temporary file, while one is open and not yet in place
    bool open = false;
    bool placed = false;  // put in place still open (HostSafePlace)
};
// Starts writing `path`. False, with *why, when something other than a plain file this user may write
// stands there (a folder, a device, a pipe, a file whose permission bits forbid it), or the temporary
// file cannot be made; nothing is touched then.
bool HostSafeBegin(const std::string& path, HostSafeFile* out, std::string* why);
bool HostSafeWrite(HostSafeFile* out, const uint8_t* bytes, size_t count);
// Flushes, closes and renames the file into place; false, with *why, when a step failed, and then the
// temporary file is removed and `path` is as it was.
bool HostSafeCommit(HostSafeFile* out, std::string* why);
// Gives the file up: the temporary file is removed and `path` is as it was. Harmless when none is open.
void HostSafeAbort(HostSafeFile* out);
// All of `bytes` as the file at `path`, by the steps above: the one call for a file written whole (the
// replay tool's outputs; the port's own files in user_data/ pass UserDataWrite on their way here).
bool HostSafeWriteFile(const std::string& path, const uint8_t* bytes, size_t count, std::string* why);

// A file that must be usable at every moment while it grows (the flight recorder's): begun as above,
// its first part written and flushed to the disk, then put in place still open, so that what follows
// goes on its end, and a crash or a kill keeps all that was written. A later writer of the same path
// puts a file of its own in its place; this one then goes on writing a file without a name, which is
// gone when it is closed, so the file at `path` is never written by two at once. HostSafeCommit then
// only flushes and closes it; HostSafeAbort closes it and leaves it in place.
bool HostSafePlace(HostSafeFile* out, std::string* why);

// Puts the finished file `from` at `to` only when nothing of that name exists there (F12's screenshots,
// which never replace another file): in one step, never replacing what stands there, a link included.
enum HostPlaceResult : int32_t {
    HOST_PLACED = 0,
    HOST_PLACE_TAKEN,   // something of that name exists; `from` is left as it was
    HOST_PLACE_FAILED,  // HostLastError says why; `from` is left as it was
};
HostPlaceResult HostPlaceNew(const std::string& from, const std::string& to);

// --- Telling files apart, and one program at a time ---

// What a file is, whatever name reaches it: its device (volume) and its number there.
struct HostFileId {
    uint64_t device = 0;
    uint64_t index = 0;
    bool operator==(const HostFileId&) const = default;
};
// The identity of what `path` names, links followed; false when nothing is there.
bool HostFileIdentity(const std::string& path, HostFileId* id);

// An exclusive lock held on a lock file, which is made (empty) when missing and never removed. Only one
// holder at a time, counting each lock taken in this process as a holder of its own; the system lets
// go when the holder closes it or ends, however it ends, so a crash never leaves it held.
enum HostLockResult : int32_t {
    HOST_LOCK_TAKEN = 0,
    HOST_LOCK_BUSY,    // another holder has it
    HOST_LOCK_FAILED,  // the lock file cannot be made or opened (no folder, no right, not a plain file)
};
// Tries to take the lock of `path` without waiting.
HostLockResult HostTryLock(const std::string& path, HostFile* lock);
// Tries again every few milliseconds while another holder has it, for at most `waitMs` milliseconds
// (host_common.cpp).
HostLockResult HostLockWait(const std::string& path, uint32_t waitMs, HostFile* lock);
void HostUnlock(HostFile lock);

// --- Around the game: the program's entry, the SDL device, the replay tool ---

// The command line in UTF-8. On Windows argv holds it in the machine's code page, which may not have the
// characters of a path: it is read again from the system as UTF-16 there.
std::vector<std::string> HostArguments(int argc, char** argv);
// Opens a stream like std::fopen, the path being UTF-8. Mode "wbx" creates a new file only: it fails
// when one of that name exists.
std::FILE* HostOpenStream(const std::string& path, const char* mode);
// The system's folder for temporary files: TMPDIR on POSIX when it is set (an empty one counts as
// unset), else /tmp; the user's temporary folder on Windows. Whether it exists is the caller's to find.
std::string HostTempFolder();
// The desktop program, before SDL starts: a hang-up, an interrupt or a termination request (SIGHUP,
// SIGINT, SIGTERM) is only noted, so that the game closes itself as if its window were closed, and
// what it made is put away; a second one of them ends the process as usual. Nothing on Windows.
void HostCatchStopSignals();
// Whether such a signal came since HostCatchStopSignals.
bool HostStopSignalled();
// Sends standard error nowhere, answering what restores it (-1 when nothing was changed).
int HostSilenceStderr();
void HostRestoreStderr(int saved);
// Whether a message box can be shown: a desktop session (X11 or Wayland on Linux; always on Windows).
bool HostDesktopSession();

// A UTF-8 path as a std::filesystem path, and back. std::filesystem takes and gives narrow strings in
// the machine's code page on Windows, so the program's paths pass through UTF-8's own character type.
inline std::filesystem::path HostPath(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}
inline std::string HostPathText(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}
