// The game's data files: reading whole files or their heads, and replacing a file safely.
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/device.h"
#include "platform/report.h"

namespace {

// Opens a game path for reading; answers the descriptor and its size, or -1 when it cannot be opened
// or is not a regular file (a folder where a file should be is refused here). Either way the file is
// noted for the plain-words report.
int OpenRegular(const char* path, uint64_t* size) {
    std::string host = FileHostPath(path);
    int fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        ReportNote(error == ENOENT ? REPORT_FILE_MISSING : REPORT_FILE_UNREADABLE, path, std::strerror(error));
        return -1;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        ReportNote(REPORT_FILE_UNREADABLE, path, std::strerror(errno));
        ::close(fd);
        return -1;
    }
    if (!S_ISREG(st.st_mode) || st.st_size < 0) {
        ReportNote(REPORT_FILE_UNREADABLE, path, S_ISDIR(st.st_mode) ? "it is a folder" : "it is not a plain file");
        ::close(fd);
        return -1;
    }
    ReportNote(REPORT_FILE_OPENED, path);
    *size = uint64_t(st.st_size);
    return fd;
}

// Reads up to `count` bytes; answers how many were read, or -1 on an error.
long long ReadFully(int fd, uint8_t* dest, size_t count) {
    size_t done = 0;
    while (done < count) {
        ssize_t n = ::read(fd, dest + done, count - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (n == 0) break;
        done += size_t(n);
    }
    return (long long)done;
}

bool WriteFully(int fd, const uint8_t* bytes, size_t count) {
    size_t done = 0;
    while (done < count) {
        ssize_t n = ::write(fd, bytes + done, count - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += size_t(n);
    }
    return true;
}

// Whether the permission bits let this process write the file: the owner's bits for its owner, the
// group's for a member of its group, the others' for everyone else. Bits alone decide, for the super-user
// too, so a file marked read-only stays read-only whoever runs the game.
bool BitsAllowWrite(const struct stat& st) {
    if (st.st_uid == ::geteuid()) return (st.st_mode & S_IWUSR) != 0;
    bool member = st.st_gid == ::getegid();
    if (!member) {
        gid_t groups[256];
        int count = ::getgroups(256, groups);
        for (int i = 0; i < count && !member; ++i) member = groups[i] == st.st_gid;
    }
    if (member) return (st.st_mode & S_IWGRP) != 0;
    return (st.st_mode & S_IWOTH) != 0;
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
        ReportNote(REPORT_FILE_UNREADABLE, path, std::strerror(EIO));
        return false;
    }
    uint64_t size = 0;
    int fd = OpenRegular(path, &size);
    if (fd < 0) return false;
    if (size > maxBytes) {
        ::close(fd);
        return false;
    }
    out->resize(size_t(size));
    // One byte more than the size asks for tells a file that grew since fstat.
    long long got = ReadFully(fd, out->data(), out->size());
    const int error = errno;
    uint8_t extra;
    bool grew = got == (long long)size && ReadFully(fd, &extra, 1) != 0;
    ::close(fd);
    if (got != (long long)size || grew) {
        ReportNote(REPORT_FILE_UNREADABLE, path, got < 0 ? std::strerror(error) : "it changed while it was read");
        out->clear();
        return false;
    }
    return true;
}

bool FileReadHead(const char* path, std::vector<uint8_t>* out, size_t maxBytes) {
    out->clear();
    uint64_t size = 0;
    int fd = OpenRegular(path, &size);
    if (fd < 0) return false;
    out->resize(size < maxBytes ? size_t(size) : maxBytes);
    long long got = ReadFully(fd, out->data(), out->size());
    const int error = errno;
    ::close(fd);
    if (got < 0) {
        ReportNote(REPORT_FILE_UNREADABLE, path, std::strerror(error));
        out->clear();
        return false;
    }
    out->resize(size_t(got));
    return true;
}

bool FileWriteReplace(const char* path, const void* bytes, size_t count) {
    if (DevFault(FAULT_FILE_WRITE)) return false;
    std::string host = FileHostPath(path);
    // An existing file the user may not write is left as it is; one that may be replaced keeps its
    // permissions. A new file is readable by all and writable by its owner.
    mode_t mode = 0644;
    struct stat old;
    if (::stat(host.c_str(), &old) == 0) {
        if (!S_ISREG(old.st_mode) || !BitsAllowWrite(old) || ::access(host.c_str(), W_OK) != 0) return false;
        mode = old.st_mode & 07777;
    }
    std::string temp = host + ".tmpXXXXXX";
    int fd = ::mkstemp(temp.data());
    if (fd < 0) return false;
    bool ok = ::fchmod(fd, mode) == 0;
    ok = ok && WriteFully(fd, static_cast<const uint8_t*>(bytes), count) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok && DevFault(FAULT_FILE_RENAME)) ok = false;
    if (ok && ::rename(temp.c_str(), host.c_str()) != 0) ok = false;
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    // The rename itself reaches the disk with the folder.
    size_t slash = host.rfind('/');
    std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : host.substr(0, slash));
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    DevFileReplaced(host.c_str());
    return true;
}
