// The host calls on Linux, and on the browser's file system, which answers the same POSIX calls.
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/host/host.h"

namespace {

// Whether the permission bits let this process write the file: the owner's bits for its owner, the
// group's for a member of its group, the others' for everyone else. Bits alone decide, for the super-user
// too, so a file marked read-only stays read-only whoever runs the game.
bool BitsAllowWrite(const struct stat& st) {
    // The first matching class decides alone: with mode 0464 the owner is refused, although a
    // member of the group could write.
    if (st.st_uid == ::geteuid()) return (st.st_mode & S_IWUSR) != 0;
    // The effective group is tested separately because getgroups need not include it in its list.
    bool member = st.st_gid == ::getegid();
    if (!member) {
        gid_t groups[256];
        int count = ::getgroups(256, groups);
        for (int i = 0; i < count && !member; ++i) member = groups[i] == st.st_gid;
    }
    if (member) return (st.st_mode & S_IWGRP) != 0;
    return (st.st_mode & S_IWOTH) != 0;
}

const char* NotPlainReason(const struct stat& st) {
    return S_ISDIR(st.st_mode) ? "it is a folder" : "it is not a plain file";
}

// Whether the file at `path` may be replaced, and what its replacement takes over (HostMayReplace).
bool MayReplace(const std::string& path, HostKeep* keep, std::string* why) {
    *keep = HostNewFileKeep();
    struct stat old;
    if (::stat(path.c_str(), &old) != 0) return true;
    if (!S_ISREG(old.st_mode)) {
        *why = NotPlainReason(old);
        return false;
    }
    if (!BitsAllowWrite(old) || ::access(path.c_str(), W_OK) != 0) {
        *why = "it may not be written (its permissions forbid it)";
        return false;
    }
    *keep = HostKeep{uint32_t(old.st_mode & 07777), true};
    return true;
}

// A rename reaches the disk with the folder it was made in.
void SyncFolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

volatile sig_atomic_t StopSignalled = 0;

void NoteStopSignal(int) { StopSignalled = 1; }

// An unset variable, an empty one and "0" all count as no.
bool EnvironmentSays(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != 0 && std::strcmp(value, "0") != 0;
}

}  // namespace

HostKeep HostNewFileKeep() { return HostKeep{0644, false}; }

HostOpenResult HostOpenRead(const std::string& path, HostFile* file, uint64_t* size, std::string* why) {
    // Looked at before it is opened, so that a device is never opened at all; a pipe opened for reading
    // would wait for a writer, and a terminal line for its carrier, without O_NONBLOCK.
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
        const int error = errno;
        *why = std::strerror(error);
        return error == ENOENT ? HOST_OPEN_MISSING : HOST_OPEN_FAILED;
    }
    if (!S_ISREG(st.st_mode)) {
        *why = NotPlainReason(st);
        return HOST_OPEN_FAILED;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        const int error = errno;
        *why = std::strerror(error);
        return error == ENOENT ? HOST_OPEN_MISSING : HOST_OPEN_FAILED;
    }
    // The name may have been swapped for something else since it was looked at: the open file decides.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0) {
        *why = S_ISREG(st.st_mode) ? std::strerror(errno) : NotPlainReason(st);
        ::close(fd);
        return HOST_OPEN_FAILED;
    }
    // Reads of a plain file never wait anyway; the flag goes, so that they behave as usual.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    *file = fd;
    *size = uint64_t(st.st_size);
    return HOST_OPEN_OK;
}

long long HostRead(HostFile file, uint8_t* dest, size_t count, std::string* why) {
    size_t done = 0;
    // One read may deliver less than asked, so the loop goes on until count is reached or read
    // returns 0, the end of the file. A signal's interruption is retried; any other error gives
    // -1, even after some bytes arrived.
    while (done < count) {
        const ssize_t n = ::read(int(file), dest + done, count - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            *why = std::strerror(errno);
            return -1;
        }
        if (n == 0) break;
        done += size_t(n);
    }
    return (long long)done;
}

void HostClose(HostFile file) { ::close(int(file)); }

bool HostMayReplace(const std::string& path, HostKeep* keep, std::string* why) {
    std::string ignored;
    return MayReplace(path, keep, why != nullptr ? why : &ignored);
}

bool HostCreateTemp(const std::string& path, const HostKeep& keep, HostFile* file, std::string* tempPath) {
    // mkstemp overwrites the six X in place, so it needs a writable copy. Staying beside the
    // target keeps both names on one file system, which rename requires.
    std::string temp = path + ".tmpXXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return false;
    // mkstemp creates the file for its owner only; fchmod then sets the exact bits, without the
    // umask that would trim them at creation.
    if (::fchmod(fd, mode_t(keep.bits)) != 0) {
        ::close(fd);
        ::unlink(temp.c_str());
        return false;
    }
    *file = fd;
    *tempPath = temp;
    return true;
}

bool HostWriteAll(HostFile file, const uint8_t* bytes, size_t count) {
    size_t done = 0;
    // A write may take only part of the data, so each round continues after the bytes already
    // accepted.
    while (done < count) {
        const ssize_t n = ::write(int(file), bytes + done, count - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += size_t(n);
    }
    return true;
}

bool HostSync(HostFile file) { return ::fsync(int(file)) == 0; }

bool HostSyncClose(HostFile file) {
    const bool synced = HostSync(file);
    return (::close(int(file)) == 0) && synced;
}

bool HostReplace(const std::string& from, const std::string& to) {
    if (::rename(from.c_str(), to.c_str()) != 0) return false;
    SyncFolderOf(to);
    return true;
}

HostPlaceResult HostPlaceNew(const std::string& from, const std::string& to) {
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        SyncFolderOf(to);
        return HOST_PLACED;
    }
    if (errno == EEXIST) return HOST_PLACE_TAKEN;
    // A file system that cannot rename so still makes links, which never replace anything either.
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return HOST_PLACE_FAILED;
#endif
    if (::link(from.c_str(), to.c_str()) != 0) return errno == EEXIST ? HOST_PLACE_TAKEN : HOST_PLACE_FAILED;
    ::unlink(from.c_str());
    SyncFolderOf(to);
    return HOST_PLACED;
}

void HostRemove(const std::string& path) { ::unlink(path.c_str()); }

std::string HostLastError() { return std::strerror(errno); }

bool HostFileIdentity(const std::string& path, HostFileId* id) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return false;
    *id = HostFileId{uint64_t(st.st_dev), uint64_t(st.st_ino)};
    return true;
}

HostLockResult HostTryLock(const std::string& path, HostFile* lock) {
    // Made new when missing, never through a link, and never waiting on a pipe put there instead.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0644);
    if (fd < 0) return HOST_LOCK_FAILED;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return HOST_LOCK_FAILED;
    }
    // flock() locks belong to the open file, so two opens in one process exclude each other too.
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        if (error == EINTR) continue;
        ::close(fd);
        return error == EWOULDBLOCK ? HOST_LOCK_BUSY : HOST_LOCK_FAILED;
    }
    *lock = fd;
    return HOST_LOCK_TAKEN;
}

void HostUnlock(HostFile lock) { ::close(int(lock)); }

std::vector<std::string> HostArguments(int argc, char** argv) { return std::vector<std::string>(argv, argv + argc); }

std::FILE* HostOpenStream(const std::string& path, const char* mode) { return std::fopen(path.c_str(), mode); }

std::string HostTempFolder() {
    const char* folder = std::getenv("TMPDIR");
    return folder != nullptr && *folder != 0 ? std::string(folder) : std::string("/tmp");
}

void HostCatchStopSignals() {
    struct sigaction action = {};
    action.sa_handler = NoteStopSignal;
    sigemptyset(&action.sa_mask);
    // Once: a game that does not close on the first ends on the second, as without this.
    action.sa_flags = int(SA_RESETHAND | SA_RESTART);
    for (const int signal : {SIGHUP, SIGINT, SIGTERM}) {
        ::sigaction(signal, &action, nullptr);
    }
}

bool HostStopSignalled() { return StopSignalled != 0; }

int HostSilenceStderr() {
    // Text still buffered must go to the old target before the descriptor changes.
    std::fflush(stderr);
    const int saved = ::dup(STDERR_FILENO);
    const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    // The switch needs both descriptors: without a saved copy, standard error could not be
    // restored.
    if (saved >= 0 && nowhere >= 0) {
        ::dup2(nowhere, STDERR_FILENO);
    }
    // After dup2 standard error holds its own reference, so this descriptor is no longer needed.
    if (nowhere >= 0) {
        ::close(nowhere);
    }
    return saved;
}

void HostRestoreStderr(int saved) {
    if (saved < 0) return;
    // Flushing before the switch back keeps text buffered during the silence from appearing
    // afterwards.
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
}

bool HostDesktopSession() { return EnvironmentSays("DISPLAY") || EnvironmentSays("WAYLAND_DISPLAY"); }
