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
    HOST_OPEN_MISSING,  // no such file (or no such folder on the way to it)
    HOST_OPEN_FAILED,   // it exists but cannot be opened, or is not a plain file
};

// --- Reading (files.cpp: FileReadAll, FileReadHead) ---

// Opens a plain file for reading and answers its size. A folder or a device is refused. On failure
// *why says why in the system's words ("it is a folder" for a folder).
HostOpenResult HostOpenRead(const std::string& path, HostFile* file, uint64_t* size, std::string* why);
// Reads up to `count` bytes, fewer only at the end of the file; -1 on an error (*why says which).
long long HostRead(HostFile file, uint8_t* dest, size_t count, std::string* why);
void HostClose(HostFile file);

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
// writing. *keep tells what the new file takes over.
bool HostMayReplace(const std::string& path, HostKeep* keep);
// Creates a new, empty temporary file beside `path` (its name starts with path + ".tmp"), with what
// `keep` says, or a new file's defaults; answers it open for writing and its name.
bool HostCreateTemp(const std::string& path, const HostKeep& keep, HostFile* file, std::string* tempPath);
bool HostWriteAll(HostFile file, const uint8_t* bytes, size_t count);
// Flushes the file to the disk and closes it; false when either failed (it is closed all the same).
bool HostSyncClose(HostFile file);
// Puts `from` in the place of `to` in one step: an existing `to` is replaced atomically, so a crash
// leaves either the old file or the new one, never neither. Waits until the change is on the disk.
bool HostReplace(const std::string& from, const std::string& to);
void HostRemove(const std::string& path);

// --- Around the game: the program's entry, the SDL device, the replay tool ---

// The command line in UTF-8. On Windows argv holds it in the machine's code page, which may not have the
// characters of a path: it is read again from the system as UTF-16 there.
std::vector<std::string> HostArguments(int argc, char** argv);
// Opens a stream like std::fopen, the path being UTF-8. Mode "wbx" creates a new file only: it fails
// when one of that name exists.
std::FILE* HostOpenStream(const std::string& path, const char* mode);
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
