// The host calls on Windows. Every path is UTF-8 up to here and goes to the system as UTF-16 through the
// wide-character calls, so the data's Japanese file names are found whatever the machine's code page.
#define NOMINMAX
#define WIN32_LEAN_AND_MEAN
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <shellapi.h>  // after windows.h, which it needs

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cwchar>

#include "platform/host/host.h"

namespace {

// UTF-8 to UTF-16; false for text that is not UTF-8.
bool Widen(const std::string& text, std::wstring* wide) {
    wide->clear();
    if (text.empty()) return true;
    if (text.size() > size_t(INT32_MAX)) return false;
    const int length = int(text.size());
    const int count = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), length, nullptr, 0);
    if (count <= 0) return false;
    wide->resize(size_t(count));
    return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), length, wide->data(), count) == count;
}

std::string Narrow(const wchar_t* wide, size_t length) {
    if (length == 0 || length > size_t(INT32_MAX)) return std::string();
    const int count = WideCharToMultiByte(CP_UTF8, 0, wide, int(length), nullptr, 0, nullptr, nullptr);
    if (count <= 0) return std::string();
    std::string text(size_t(count), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, int(length), text.data(), count, nullptr, nullptr);
    return text;
}

// The system's words for an error code, without the full stop and line end it ends with.
std::string ErrorText(DWORD code) {
    wchar_t* buffer = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::string text = buffer != nullptr ? Narrow(buffer, length) : std::string();
    LocalFree(buffer);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == '.' || text.back() == ' ')) {
        text.pop_back();
    }
    return text.empty() ? "Windows error " + std::to_string(code) : text;
}

bool IsMissing(DWORD code) { return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND; }

HANDLE AsHandle(HostFile file) { return reinterpret_cast<HANDLE>(file); }

// Attributes a replaced file carries on; read-only never gets here, and the rest belong to the system.
constexpr DWORD KEPT_ATTRIBUTES =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

}  // namespace

HostOpenResult HostOpenRead(const std::string& path, HostFile* file, uint64_t* size, std::string* why) {
    std::wstring wide;
    if (!Widen(path, &wide)) {
        *why = "the name is not UTF-8";
        return HOST_OPEN_FAILED;
    }
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        *why = "it is a folder";
        return HOST_OPEN_FAILED;
    }
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DEVICE) != 0) {
        *why = "it is not a plain file";
        return HOST_OPEN_FAILED;
    }
    // Opening a pipe or a device never waits here; reading one could, so only a disk file is kept.
    const HANDLE handle =
        CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        *why = ErrorText(error);
        return IsMissing(error) ? HOST_OPEN_MISSING : HOST_OPEN_FAILED;
    }
    LARGE_INTEGER length;
    BY_HANDLE_FILE_INFORMATION info;
    if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &info) ||
        (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0 ||
        !GetFileSizeEx(handle, &length) || length.QuadPart < 0) {
        *why = "it is not a plain file";
        CloseHandle(handle);
        return HOST_OPEN_FAILED;
    }
    *file = reinterpret_cast<HostFile>(handle);
    *size = uint64_t(length.QuadPart);
    return HOST_OPEN_OK;
}

long long HostRead(HostFile file, uint8_t* dest, size_t count, std::string* why) {
    size_t done = 0;
    while (done < count) {
        const DWORD chunk = DWORD(std::min<size_t>(count - done, 1u << 30));
        DWORD got = 0;
        if (!ReadFile(AsHandle(file), dest + done, chunk, &got, nullptr)) {
            *why = ErrorText(GetLastError());
            return -1;
        }
        if (got == 0) break;
        done += got;
    }
    return (long long)done;
}

void HostClose(HostFile file) { CloseHandle(AsHandle(file)); }

HostKeep HostNewFileKeep() { return HostKeep{FILE_ATTRIBUTE_NORMAL, false}; }

bool HostMayReplace(const std::string& path, HostKeep* keep, std::string* why) {
    std::string ignored;
    if (why == nullptr) why = &ignored;
    *keep = HostNewFileKeep();
    std::wstring wide;
    if (!Widen(path, &wide)) {
        *why = "the name is not UTF-8";
        return false;
    }
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        // No file yet: a missing folder shows when the temporary file cannot be made.
        const DWORD error = GetLastError();
        if (IsMissing(error)) return true;
        *why = ErrorText(error);
        return false;
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        *why = "it is a folder";
        return false;
    }
    if ((attributes & (FILE_ATTRIBUTE_DEVICE | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
        *why = "it is not a plain file";
        return false;
    }
    if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        *why = "it may not be written (it is read-only)";
        return false;
    }
    // The file's permissions may still forbid writing it: ask the system to open it so, touching nothing.
    const HANDLE probe =
        CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (probe == INVALID_HANDLE_VALUE) {
        *why = "it may not be written: " + ErrorText(GetLastError());
        return false;
    }
    const bool plain = GetFileType(probe) == FILE_TYPE_DISK;
    CloseHandle(probe);
    if (!plain) {
        *why = "it is not a plain file";
        return false;
    }
    const DWORD kept = attributes & KEPT_ATTRIBUTES;
    *keep = HostKeep{kept != 0 ? kept : FILE_ATTRIBUTE_NORMAL, true};
    return true;
}

bool HostCreateTemp(const std::string& path, const HostKeep& keep, HostFile* file, std::string* tempPath) {
    // A name nobody else uses: this process, a count and the clock, tried again when taken.
    static std::atomic<uint32_t> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        const uint64_t stamp = GetTickCount64() ^ (uint64_t(GetCurrentProcessId()) << 20) ^ (uint64_t(counter++) << 40);
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "%06x", unsigned((stamp ^ (stamp >> 24)) & 0xFFFFFF));
        const std::string temp = path + ".tmp" + suffix;
        std::wstring wide;
        if (!Widen(temp, &wide)) return false;
        // Others may read it but not write it, and it may be renamed while open (HostSafePlace).
        const HANDLE handle = CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                          CREATE_NEW, DWORD(keep.bits), nullptr);
        if (handle != INVALID_HANDLE_VALUE) {
            *file = reinterpret_cast<HostFile>(handle);
            *tempPath = temp;
            return true;
        }
        if (GetLastError() != ERROR_FILE_EXISTS) return false;
    }
    return false;
}

bool HostWriteAll(HostFile file, const uint8_t* bytes, size_t count) {
    size_t done = 0;
    while (done < count) {
        const DWORD chunk = DWORD(std::min<size_t>(count - done, 1u << 30));
        DWORD wrote = 0;
        if (!WriteFile(AsHandle(file), bytes + done, chunk, &wrote, nullptr) || wrote == 0) return false;
        done += wrote;
    }
    return true;
}

bool HostSync(HostFile file) { return FlushFileBuffers(AsHandle(file)) != 0; }

bool HostSyncClose(HostFile file) {
    const bool flushed = HostSync(file);
    return CloseHandle(AsHandle(file)) != 0 && flushed;
}

bool HostReplace(const std::string& from, const std::string& to) {
    // A plain rename refuses to replace an existing file on Windows. This one replaces it in one step,
    // and returns only once the change is on the disk.
    std::wstring wideFrom;
    std::wstring wideTo;
    if (!Widen(from, &wideFrom) || !Widen(to, &wideTo)) return false;
    return MoveFileExW(wideFrom.c_str(), wideTo.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

HostPlaceResult HostPlaceNew(const std::string& from, const std::string& to) {
    std::wstring wideFrom;
    std::wstring wideTo;
    if (!Widen(from, &wideFrom) || !Widen(to, &wideTo)) {
        SetLastError(ERROR_INVALID_NAME);
        return HOST_PLACE_FAILED;
    }
    // Without MOVEFILE_REPLACE_EXISTING an existing file of that name is never replaced.
    if (MoveFileExW(wideFrom.c_str(), wideTo.c_str(), MOVEFILE_WRITE_THROUGH) != 0) return HOST_PLACED;
    const DWORD error = GetLastError();
    return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS ? HOST_PLACE_TAKEN : HOST_PLACE_FAILED;
}

void HostRemove(const std::string& path) {
    std::wstring wide;
    if (Widen(path, &wide)) DeleteFileW(wide.c_str());
}

std::string HostLastError() { return ErrorText(GetLastError()); }

bool HostFileIdentity(const std::string& path, HostFileId* id) {
    std::wstring wide;
    if (!Widen(path, &wide)) return false;
    // No access asked for: only the file's information is read, and folders open too.
    const HANDLE handle = CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION info;
    const bool ok = GetFileInformationByHandle(handle, &info) != 0;
    CloseHandle(handle);
    if (!ok) return false;
    *id = HostFileId{info.dwVolumeSerialNumber, (uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
    return true;
}

HostLockResult HostTryLock(const std::string& path, HostFile* lock) {
    std::wstring wide;
    if (!Widen(path, &wide)) return HOST_LOCK_FAILED;
    // Made new when missing; a link or anything but a plain file there is refused.
    const HANDLE handle =
        CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return HOST_LOCK_FAILED;
    BY_HANDLE_FILE_INFORMATION info;
    if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &info) ||
        (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
        CloseHandle(handle);
        return HOST_LOCK_FAILED;
    }
    // Locks belong to the handle, so two opens in one process exclude each other too.
    OVERLAPPED at = {};
    if (!LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
        const DWORD error = GetLastError();
        CloseHandle(handle);
        return error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING ? HOST_LOCK_BUSY : HOST_LOCK_FAILED;
    }
    *lock = reinterpret_cast<HostFile>(handle);
    return HOST_LOCK_TAKEN;
}

void HostUnlock(HostFile lock) { CloseHandle(AsHandle(lock)); }

std::vector<std::string> HostArguments(int argc, char** argv) {
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr || count != argc) {
        // Not the command line main() was given (it cannot be read again): take argv as it is.
        LocalFree(wide);
        return std::vector<std::string>(argv, argv + argc);
    }
    std::vector<std::string> arguments;
    for (int i = 0; i < count; ++i) {
        arguments.push_back(Narrow(wide[i], std::wcslen(wide[i])));
    }
    LocalFree(wide);
    return arguments;
}

std::FILE* HostOpenStream(const std::string& path, const char* mode) {
    std::wstring widePath;
    if (!Widen(path, &widePath)) return nullptr;
    const std::string text = mode;
    if (text.find('x') == std::string::npos) {
        std::wstring wideMode;
        Widen(text, &wideMode);
        return _wfopen(widePath.c_str(), wideMode.c_str());
    }
    // The C library here does not know "x": the file is created only if it is new, then opened as a stream.
    const HANDLE handle = CreateFileW(widePath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        errno = GetLastError() == ERROR_FILE_EXISTS ? EEXIST : EACCES;
        return nullptr;
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
    if (fd < 0) {
        CloseHandle(handle);
        return nullptr;
    }
    std::FILE* stream = _fdopen(fd, "wb");
    if (stream == nullptr) _close(fd);
    return stream;
}

std::string HostTempFolder() {
    wchar_t buffer[MAX_PATH + 1];
    const DWORD length = GetTempPathW(MAX_PATH + 1, buffer);
    if (length == 0 || length > MAX_PATH) return ".";
    std::string folder = Narrow(buffer, length);
    // Its separator at the end goes, except a root's ("C:\\").
    while (folder.size() > 3 && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
    return folder;
}

// A windowed program gets no console's signals: its window's close is how it is asked to stop.
void HostCatchStopSignals() {}

bool HostStopSignalled() { return false; }

int HostSilenceStderr() {
    std::fflush(stderr);
    const int saved = _dup(2);
    const int nowhere = _open("NUL", _O_WRONLY);
    if (saved >= 0 && nowhere >= 0) {
        _dup2(nowhere, 2);
    }
    if (nowhere >= 0) {
        _close(nowhere);
    }
    return saved;
}

void HostRestoreStderr(int saved) {
    if (saved < 0) return;
    std::fflush(stderr);
    _dup2(saved, 2);
    _close(saved);
}

bool HostDesktopSession() { return true; }
