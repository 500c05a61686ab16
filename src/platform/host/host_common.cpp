// The host calls made of other host calls, the same on every system.
#include <chrono>
#include <thread>

#include "platform/host/host.h"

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

bool HostSafeCommit(HostSafeFile* out, std::string* why) {
    if (!out->open) {
        *why = "nothing was written";
        return false;
    }
    out->open = false;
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
    HostRemove(out->temp);
}

bool HostSafeWriteFile(const std::string& path, const uint8_t* bytes, size_t count, std::string* why) {
    HostSafeFile file;
    if (!HostSafeBegin(path, &file, why)) return false;
    if (!HostSafeWrite(&file, bytes, count)) {
        *why = HostLastError();
        HostSafeAbort(&file);
        return false;
    }
    return HostSafeCommit(&file, why);
}

HostLockResult HostLockWait(const std::string& path, uint32_t waitMs, HostFile* lock) {
    constexpr uint32_t STEP_MS = 5;
    for (uint32_t waited = 0;; waited += STEP_MS) {
        const HostLockResult result = HostTryLock(path, lock);
        if (result != HOST_LOCK_BUSY || waited >= waitMs) return result;
        std::this_thread::sleep_for(std::chrono::milliseconds(STEP_MS));
    }
}
