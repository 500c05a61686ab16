// Files of the game's data folder. Paths are the game's own, relative to the working directory, with
// backslashes as separators ("bmp\\文字.bmp"); they are mapped to the host's folders here.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The bitmap and RIFF readers (BmpLoadFile, RiffOpen), for every picture and sound the game loads:
// reads the whole file into *out. False when it cannot be opened or read, is not a regular file, or is
// larger than maxBytes; *out is then empty.
bool FileReadAll(const char* path, std::vector<uint8_t>* out, size_t maxBytes);

// The readers of the game's small files, each at start-up or when a stage begins: Setting.ini
// (LoadSetting), the record (LoadRecord), the translucency table (LoadHalfBlendTable) and the stage files
// (LoadMapData). Reads at most the first maxBytes bytes of the file into *out (all of it when shorter).
// False when it cannot be opened or read or is not a regular file.
bool FileReadHead(const char* path, std::vector<uint8_t>* out, size_t maxBytes);

// SaveRecord, when a game ends with a new record: replaces the file's content with the given bytes
// safely: writes a temporary file beside it, flushes it to disk and renames it over the old one, so a
// failure at any point leaves the old file as it was. The new file keeps the old one's permissions. False when anything fails (the temporary file is then
// removed), and at once, writing nothing, when an existing file's permission bits do not let this user
// write it (whoever the user is) or it is not a regular file.
bool FileWriteReplace(const char* path, const void* bytes, size_t count);

// Holds the lock of a game file that is read and then replaced (the record), so that two programs
// running on one data folder take their turns: the file's name with ".lock" added, made beside it and
// left there. Waits up to two seconds for another holder to finish. False when the lock cannot be had
// (no folder, or a holder that does not let go); the caller then goes on without it. Called by the
// record's save around its read and replace; FileUnlock by the same, after it.
bool FileLock(const char* path, intptr_t* lock);
void FileUnlock(intptr_t lock);

// The file readers and FileWriteReplace, and the readers' notes for the plain-words report: the host
// path for a game path (backslashes become the host's separator).
std::string FileHostPath(const char* path);
