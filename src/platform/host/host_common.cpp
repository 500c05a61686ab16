// The host calls made of other host calls, the same on every system.
#include <chrono>
#include <thread>

#include "platform/host/host.h"

// Builds the safe save, the bounded read and the lock wait from single-step host calls. A
// HostSafeFile carries a save from begin through its writes to commit, which renames the temporary
// file into place, or to abort, which removes it. HostSafePlace may do the rename early; its
// `placed` flag then makes commit and abort leave names alone and only finish with the open file.
bool HostSafeBegin(const std::string& path, HostSafeFile* out, std::string* why) {
    *out = HostSafeFile{};
    HostKeep keep;
    if (!HostMayReplace(path, &keep, why)) return false;
    out->path = path;
    if (!HostCreateTemp(path, keep, &out->file, &out->temp)) {
        *why = "no new file can be made beside it: " + HostLastError();
        return false;
    }
    out->open = true;
    return true;
}

bool HostSafeWrite(HostSafeFile* out, const uint8_t* bytes, size_t count) {
    return out->open && HostWriteAll(out->file, bytes, count);
}

bool HostSafePlace(HostSafeFile* out, std::string* why) {
    if (!out->open || out->placed) {
        *why = "nothing is being written";
        return false;
    }
    // The contents are flushed before the rename, so a crash cannot leave the final name on data
    // that never reached the disk.
    if (!HostSync(out->file) || !HostReplace(out->temp, out->path)) {
        *why = HostLastError();
        HostSafeAbort(out);
        return false;
    }
    out->temp.clear();
    out->placed = true;
    return true;
}

bool HostSafeCommit(HostSafeFile* out, std::string* why) {
    if (!out->open) {
        *why = "nothing was written";
        return false;
    }
    // Cleared before anything can fail, because HostSyncClose closes the file even on failure; a
    // later abort then does nothing instead of closing it twice.
    out->open = false;
    if (out->placed) {
        out->placed = false;
        if (!HostSyncClose(out->file)) {
            *why = HostLastError();
            return false;
        }
        return true;
    }
    // A failed flush or close skips the rename, so the old file stays.
    if (!HostSyncClose(out->file) || !HostReplace(out->temp, out->path)) {
        *why = HostLastError();
        HostRemove(out->temp);
        return false;
    }
    return true;
}

void HostSafeAbort(HostSafeFile* out) {
    if (!out->open) return;
    out->open = false;
    HostClose(out->file);
    if (out->placed) {
        out->placed = false;
        return;
    }
    HostRemove(out->temp);
}

bool HostSafeWriteFile(const std::string& path, const uint8_t* bytes, size_t count, std::string* why) {
    HostSafeFile file;
    if (!HostSafeBegin(path, &file, why)) return false;
    if (!HostSafeWrite(&file, bytes, count)) {
        *why = HostLastError();
        // Comes after the error text is taken, since closing and removing can overwrite the
        // system's last error.
        HostSafeAbort(&file);
        return false;
    }
    return HostSafeCommit(&file, why);
}

HostOpenResult HostReadFile(const std::string& path, size_t maxBytes, std::vector<uint8_t>* out, std::string* why) {
    out->clear();
    HostFile file = 0;
    uint64_t size = 0;
    const HostOpenResult opened = HostOpenRead(path, &file, &size, why);
    if (opened != HOST_OPEN_OK) return opened;
    const std::string tooLarge = "it is larger than " + std::to_string(maxBytes) + " bytes";
    if (size > maxBytes) {
        HostClose(file);
        *why = tooLarge;
        return HOST_OPEN_TOO_LARGE;
    }
    // One byte more than the size, to tell a file that grew since it was opened.
    out->resize(size_t(size) + 1);
    const long long got = HostRead(file, out->data(), out->size(), why);
    HostClose(file);
    if (got < 0) {
        out->clear();
        return HOST_OPEN_FAILED;
    }
    // With a limit and size of 10, 11 bytes are asked for; getting 11 shows the file outgrew the
    // limit.
    if (uint64_t(got) > maxBytes) {
        out->clear();
        *why = tooLarge;
        return HOST_OPEN_TOO_LARGE;
    }
    out->resize(size_t(got));
    return HOST_OPEN_OK;
}

HostLockResult HostLockWait(const std::string& path, uint32_t waitMs, HostFile* lock) {
    constexpr uint32_t STEP_MS = 5;
    for (uint32_t waited = 0;; waited += STEP_MS) {
        const HostLockResult result = HostTryLock(path, lock);
        // Only a busy lock is retried. A waitMs of 0 tries once; 10 tries at 0, 5 and 10.
        if (result != HOST_LOCK_BUSY || waited >= waitMs) return result;
        std::this_thread::sleep_for(std::chrono::milliseconds(STEP_MS));
    }
}
