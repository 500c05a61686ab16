// The game's data files: reading whole files or their heads, and replacing a file safely. What the
// operating system does differently (opening, permissions, the atomic replacement) is in host/.
#include "platform/files.h"

#include <cerrno>
#include <cstring>

#include "platform/device.h"
#include "platform/host/host.h"
#include "platform/report.h"

namespace {

// Notes a data file for the plain-words report, by its host path.
void NoteFile(ReportKind kind, const char* path, const char* detail = nullptr) {
    ReportNote(kind, FileHostPath(path).c_str(), detail);
}

// Opens a game path for reading; answers the file and its size, or false when it cannot be opened or is
// not a regular file (a folder where a file should be is refused here). Either way the file is noted
// for the plain-words report.
bool OpenRegular(const char* path, HostFile* file, uint64_t* size) {
    std::string why;
    const HostOpenResult result = HostOpenRead(FileHostPath(path), file, size, &why);
    if (result != HOST_OPEN_OK) {
        NoteFile(result == HOST_OPEN_MISSING ? REPORT_FILE_MISSING : REPORT_FILE_UNREADABLE, path, why.c_str());
        return false;
    }
    NoteFile(REPORT_FILE_OPENED, path);
    return true;
}

}  // namespace

std::string FileHostPath(const char* path) {
    std::string host = path ? path : "";
    for (char& c : host) {
        if (c == '\\') c = '/';
    }
    return host;
}

bool FileReadAll(const char* path, std::vector<uint8_t>* out, size_t maxBytes) {
    out->clear();
    if (DevFault(FAULT_FILE_READ)) {
        NoteFile(REPORT_FILE_UNREADABLE, path, std::strerror(EIO));
        return false;
    }
    HostFile file = 0;
    uint64_t size = 0;
    if (!OpenRegular(path, &file, &size)) return false;
    if (size > maxBytes) {
        HostClose(file);
        return false;
    }
    out->resize(size_t(size));
    // One byte more than the size asks for tells a file that grew since it was opened.
    std::string why;
    const long long got = HostRead(file, out->data(), out->size(), &why);
    uint8_t extra;
    const bool grew = got == (long long)size && HostRead(file, &extra, 1, &why) != 0;
    HostClose(file);
    if (got != (long long)size || grew) {
        NoteFile(REPORT_FILE_UNREADABLE, path, got < 0 ? why.c_str() : "it changed while it was read");
        out->clear();
        return false;
    }
    return true;
}

bool FileReadHead(const char* path, std::vector<uint8_t>* out, size_t maxBytes) {
    out->clear();
    HostFile file = 0;
    uint64_t size = 0;
    if (!OpenRegular(path, &file, &size)) return false;
    out->resize(size < maxBytes ? size_t(size) : maxBytes);
    std::string why;
    const long long got = HostRead(file, out->data(), out->size(), &why);
    HostClose(file);
    if (got < 0) {
        NoteFile(REPORT_FILE_UNREADABLE, path, why.c_str());
        out->clear();
        return false;
    }
    out->resize(size_t(got));
    return true;
}

bool FileWriteReplace(const char* path, const void* bytes, size_t count) {
    if (DevFault(FAULT_FILE_WRITE)) return false;
    const std::string host = FileHostPath(path);
    // An existing file the user may not write is left as it is; one that may be replaced keeps its
    // permissions.
    HostKeep keep;
    if (!HostMayReplace(host, &keep)) return false;
    HostFile file = 0;
    std::string temp;
    if (!HostCreateTemp(host, keep, &file, &temp)) return false;
    bool ok = HostWriteAll(file, static_cast<const uint8_t*>(bytes), count);
    ok = HostSyncClose(file) && ok;
    if (ok && DevFault(FAULT_FILE_RENAME)) ok = false;
    if (ok && !HostReplace(temp, host)) ok = false;
    if (!ok) {
        HostRemove(temp);
        return false;
    }
    DevFileReplaced(host.c_str());
    return true;
}

bool FileLock(const char* path, intptr_t* lock) {
    constexpr uint32_t WAIT_MS = 2000;
    HostFile held = 0;
    if (HostLockWait(FileHostPath(path) + ".lock", WAIT_MS, &held) != HOST_LOCK_TAKEN) return false;
    *lock = held;
    return true;
}

void FileUnlock(intptr_t lock) { HostUnlock(lock); }
