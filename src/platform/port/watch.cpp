// velmora --replay FILE: a recording played in the real window, with its sounds, at its own speed,
// through the replay engine (playback.cpp), in a copy of the data folder, so that nothing of the
// player's (the record, Setting.ini, user_data/) is touched.
//
// The copy holds only what the game reads: the plain files in bmp/, wave/ and data/ (which may
// themselves be links, as the installed launcher makes them), Setting.ini, the scaling choice, and the
// record the recording says the run began with (or else the player's own). A link that leads out of the
// data folder (or out of the folder such a known folder's link leads to), anything there that is not a
// plain file, and more than COPY_MAX_BYTES in all are refused, each named in plain words, before
// anything is played; nothing is opened in a way that could make it wait (host.h).
//
// The copy is a folder of its own in the system's temporary folder (HostTempFolder), made while its
// watcher holds the lock file beside it, and removed at every end the program sees: the game's end, a
// failure, a stop signal (which closes the game as its window would), a lost display (PortAbandon). A
// copy whose lock nobody holds was left by a watcher that was killed: the next velmora --replay removes
// it. While it plays, F12's screenshots go straight to the player's folder (screenshot.h) and a failure
// report names the player's folder, not the copy (report.h).
#include "platform/port/watch.h"
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>
#include <vector>
#include "platform/host/host.h"
#include "platform/port/playback.h"
#include "platform/port/screenshot.h"
#include "platform/port/script.h"
#include "platform/report.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* COPY_PREFIX = "velmora-replay-";
constexpr const char* LOCK_SUFFIX = ".lock";
// The game's own data is under a megabyte.
constexpr uint64_t COPY_MAX_BYTES = 64ull << 20;
constexpr const char* KNOWN_FOLDERS[] = {"bmp", "wave", "data"};
constexpr const char* KNOWN_FILES[] = {"Setting.ini", "user_data/options.ini", "user_data/scaling.txt"};

struct Watch {
    bool on = false;
    std::string name;  // the script's path as given
    ReplayScript script;
    fs::path home;      // the data folder the copy is made from, as the working directory named it
    fs::path homeReal;  // ... with every link on the way followed
    std::string temp;   // the temporary folder
    fs::path copy;      // the copy; empty until made
    std::string lockPath;
    HostFile lock = 0;
    bool locked = false;
    uint64_t copied = 0;  // bytes copied so far
};

Watch Session;

const std::string CANNOT = "Velmora could not play the recording: ";

std::string Text(const fs::path& path) { return HostPathText(path); }

std::string Home() { return Text(Session.home); }

// Whether `inner` lies in `outer` (both with every link followed).
bool Within(const fs::path& inner, const fs::path& outer) {
    return std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end()).first == outer.end();
}

// A folder's entries; empty, with `error` set, when it cannot be read.
std::vector<fs::path> Entries(const fs::path& folder, std::error_code& error) {
    std::vector<fs::path> entries;
    fs::directory_iterator it(folder, error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        entries.push_back(it->path());
    }
    return entries;
}

// Copies whose watcher is gone (nobody holds their lock) are removed, with their lock files.
void RemoveLeftovers(const fs::path& temp) {
    std::error_code error;
    for (const fs::path& entry : Entries(temp, error)) {
        const std::string name = Text(entry.filename());
        if (!name.starts_with(COPY_PREFIX) || !name.ends_with(LOCK_SUFFIX)) {
            continue;
        }
        HostFile lock = 0;
        if (HostTryLock(Text(entry), &lock) != HOST_LOCK_TAKEN) {
            continue;
        }
        fs::remove_all(temp / HostPath(name.substr(0, name.size() - std::strlen(LOCK_SUFFIX))), error);
        HostRemove(Text(entry));
        HostUnlock(lock);
    }
}

// The plain line for a copy that could not be written; `cause` is the system's error number.
std::string CopyFailed(int cause) {
    if (cause == ENOSPC) {
        return CANNOT + "there is no space left in the temporary folder " + Session.temp +
               " for a copy of its data. Free some space there, or name a folder on another disk in TMPDIR.";
    }
    return CANNOT + "cannot copy its data to " + Text(Session.copy) + " (" + std::strerror(cause) + ").";
}

// Makes the copy's folder, beside its lock; false with a plain line.
bool MakeCopyFolder(std::string* problem) {
    Session.temp = HostTempFolder();
    const fs::path temp = HostPath(Session.temp);
    std::error_code error;
    if (!fs::is_directory(temp, error)) {
        *problem = CANNOT + "its copy of the data goes to the temporary folder " + Session.temp +
                   ", which is not a folder (TMPDIR names it).";
        return false;
    }
    RemoveLeftovers(temp);
    std::random_device pick;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string base = COPY_PREFIX + std::to_string(pick());
        const std::string lockPath = Text(temp / HostPath(base + LOCK_SUFFIX));
        HostFile lock = 0;
        const HostLockResult result = HostTryLock(lockPath, &lock);
        if (result == HOST_LOCK_BUSY) {
            continue;
        }
        if (result == HOST_LOCK_FAILED) {
            *problem =
                CANNOT + "no file can be made in the temporary folder " + Session.temp + " (" + HostLastError() + ").";
            return false;
        }
        // Made only while its lock is held, so nobody takes it for a leftover.
        const fs::path copy = temp / HostPath(base);
        if (fs::create_directory(copy, error)) {
            fs::permissions(copy, fs::perms::owner_all, error);  // the player's alone
            Session.copy = copy;
            Session.lockPath = lockPath;
            Session.lock = lock;
            Session.locked = true;
            return true;
        }
        HostRemove(lockPath);
        HostUnlock(lock);
        if (error) {
            *problem = CopyFailed(error.value());
            return false;
        }
    }
    *problem = CANNOT + "every name tried for its copy in " + Session.temp + " was taken.";
    return false;
}

// The bytes as a new file of the copy: made new (never through anything that stands there), in a
// folder of the player's alone.
bool WriteNew(const fs::path& to, const std::vector<uint8_t>& bytes, std::string* problem) {
    std::FILE* file = HostOpenStream(Text(to), "wbx");
    int cause = file == nullptr ? errno : 0;
    if (file != nullptr && !bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
        cause = errno;
    }
    if (file != nullptr && std::fclose(file) != 0 && cause == 0) {
        cause = errno;
    }
    if (file == nullptr || cause != 0) {
        *problem = CopyFailed(cause != 0 ? cause : EIO);
        return false;
    }
    return true;
}

// One file the game may read, `shown` by its path in the data folder: a plain file, or a link to one
// in `root` or the data folder. A folder is none of the game's files and is passed over, and so is
// what is missing (the game says so itself).
bool CopyEntry(const fs::path& from, const fs::path& root, const std::string& shown, const fs::path& to,
               std::string* problem) {
    std::error_code error;
    const fs::file_status own = fs::symlink_status(from, error);
    if (error || !fs::exists(own)) {
        return true;
    }
    fs::path real = from;
    if (fs::is_symlink(own)) {
        real = fs::canonical(from, error);
        if (error) {
            return true;  // a link to nothing: missing, as the game finds it
        }
        if (!Within(real, root) && !Within(real, Session.homeReal)) {
            *problem = CANNOT + shown + " in " + Home() + " is a link that leads out of the data folder (to " +
                       Text(real) + "), which a replay does not follow.";
            return false;
        }
    }
    const fs::file_status status = fs::status(real, error);
    if (fs::is_directory(status)) {
        return true;
    }
    if (!fs::is_regular_file(status)) {
        *problem =
            CANNOT + shown + " in " + Home() + " is not a plain file; a replay copies only the game's own files.";
        return false;
    }
    std::vector<uint8_t> bytes;
    std::string why;
    const HostOpenResult read = HostReadFile(Text(from), size_t(COPY_MAX_BYTES - Session.copied), &bytes, &why);
    if (read == HOST_OPEN_TOO_LARGE) {
        *problem = CANNOT + "its data in " + Home() + " holds more than " + std::to_string(COPY_MAX_BYTES >> 20) +
                   " MB, far more than the game's own (" + shown + " went past it), and a replay copies no more.";
        return false;
    }
    if (read != HOST_OPEN_OK) {
        *problem = CANNOT + shown + " in " + Home() + " cannot be read (" + why + ").";
        return false;
    }
    Session.copied += bytes.size();
    return WriteNew(to, bytes, problem);
}

// The plain files of a known folder of the data.
bool CopyFolder(const char* part, std::string* problem) {
    const fs::path from = Session.home / part;
    std::error_code error;
    if (!fs::is_directory(from, error)) {
        return true;  // missing: the game says so itself
    }
    const fs::path root = fs::canonical(from, error);
    const std::vector<fs::path> entries = error ? std::vector<fs::path>() : Entries(from, error);
    if (error) {
        *problem = CANNOT + part + " in " + Home() + " cannot be read (" + error.message() + ").";
        return false;
    }
    fs::create_directory(Session.copy / part, error);
    if (error) {
        *problem = CopyFailed(error.value());
        return false;
    }
    for (const fs::path& entry : entries) {
        const std::string shown = std::string(part) + "/" + Text(entry.filename());
        if (!CopyEntry(entry, root, shown, Session.copy / part / entry.filename(), problem)) {
            return false;
        }
    }
    return true;
}

// The copy's record: what the recording says the record held when the run began, else the player's.
bool CopyRecord(std::string* problem) {
    const fs::path to = Session.copy / "user_data" / "Record.dat";
    if (!Session.script.hasStartRecord) {
        return CopyEntry(Session.home / "user_data" / "Record.dat", Session.homeReal, "user_data/Record.dat", to,
                         problem);
    }
    if (!Session.script.startRecordExists) {
        return true;
    }
    const std::string& bytes = Session.script.startRecord;
    return WriteNew(to, std::vector<uint8_t>(bytes.begin(), bytes.end()), problem);
}

bool CopyData(std::string* problem) {
    for (const char* part : KNOWN_FOLDERS) {
        if (!CopyFolder(part, problem)) {
            return false;
        }
    }
    std::error_code error;
    fs::create_directory(Session.copy / "user_data", error);
    if (error) {
        *problem = CopyFailed(error.value());
        return false;
    }
    for (const char* file : KNOWN_FILES) {
        if (!CopyEntry(Session.home / file, Session.homeReal, file, Session.copy / file, problem)) {
            return false;
        }
    }
    return CopyRecord(problem);
}

void RemoveCopy() {
    std::error_code error;
    if (!Session.copy.empty()) {
        fs::current_path(Session.home, error);
        fs::remove_all(Session.copy, error);
        Session.copy.clear();
    }
    if (Session.locked) {
        HostRemove(Session.lockPath);
        HostUnlock(Session.lock);
        Session.locked = false;
    }
    ReportShowFolder("");
    ScreenshotSetHome("");
}

}  // namespace

bool WatchLoad(const char* path, std::string* problem) {
    Session = Watch{};
    std::string error;
    if (!LoadScript(path, &Session.script, &error)) {
        *problem = "cannot play " + std::string(path) + ": " + error;
        return false;
    }
    if (Session.script.totalFrames == 0) {
        *problem = "cannot play " + std::string(path) + ": it holds no frames";
        return false;
    }
    if (!ScriptOrderChecks(&Session.script, &error)) {
        *problem = "cannot play " + std::string(path) + ": the recording is damaged: " + error;
        return false;
    }
    Session.name = path;
    return true;
}

bool WatchBegin(std::string* problem) {
    std::error_code error;
    Session.home = fs::current_path(error);
    if (!error) {
        Session.homeReal = fs::canonical(Session.home, error);
    }
    if (error) {
        *problem = CANNOT + "its data folder cannot be read (" + error.message() + ").";
        return false;
    }
    if (!MakeCopyFolder(problem)) {
        return false;
    }
    if (!CopyData(problem)) {
        RemoveCopy();
        return false;
    }
    fs::current_path(Session.copy, error);
    if (error) {
        *problem =
            CANNOT + "its copy of the data in " + Text(Session.copy) + " cannot be entered (" + error.message() + ").";
        RemoveCopy();
        return false;
    }
    Session.on = true;
    ReportShowFolder(Home());
    ScreenshotSetHome(Home());
    PlaybackStart(Session.script, PlaybackSettings{true, true, true});
    return true;
}

int WatchEnd(int status, std::string* problem) {
    if (!Session.on) {
        return status;
    }
    Session.on = false;
    const PlaybackOutcome outcome = PlaybackResult();
    PlaybackStop();
    RemoveCopy();
    const uint64_t total = outcome.totalFrames;
    if (outcome.differsAt != 0) {
        *problem = "The replay of " + Session.name + " left the recorded run at frame " +
                   std::to_string(outcome.differsAt) + (outcome.differsAt == 1 ? ", the first" : "") +
                   ": the game showed another picture there than when it was recorded (other game data, "
                   "another version of the game or another record). It was stopped there.";
        return status == 0 ? 1 : status;
    }
    if (status == 0) {
        std::string checks = outcome.checked > 0
                                 ? " (" + std::to_string(outcome.checked) + " recorded pictures checked, all the same)"
                                 : "";
        if (outcome.ended) {
            std::printf("velmora: the replay of %s ended after frame %llu%s.\n", Session.name.c_str(),
                        static_cast<unsigned long long>(total), checks.c_str());
        } else {
            std::printf("velmora: the replay of %s was closed at frame %llu of %llu%s.\n", Session.name.c_str(),
                        static_cast<unsigned long long>(outcome.framesPlayed), static_cast<unsigned long long>(total),
                        checks.c_str());
        }
    }
    return status;
}

void WatchAbandon() {
    Session.on = false;
    RemoveCopy();
}
