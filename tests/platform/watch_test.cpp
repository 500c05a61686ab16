// velmora --replay's copy of the data folder: only what the game reads, only plain files inside the data
// folder, no more than its bound, in a folder of its own in the temporary folder that is gone at the
// end (and, left by a watcher that was killed, at the next start); while it plays, reports and
// screenshots name the player's folder. (The real game watching, stopped by signals and a lost display,
// is in tests/port.)
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "platform/headless/headless.h"
#include "platform/host/host.h"
#include "platform/port/port.h"
#include "platform/port/screenshot.h"
#include "platform/port/watch.h"
#include "platform/report.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

#ifdef _WIN32
constexpr const char* TEMP_VARIABLE = "TMP";  // the first that GetTempPath reads
#else
constexpr const char* TEMP_VARIABLE = "TMPDIR";
#endif

// Sets the variable, or with nullptr unsets it.
void SetVariable(const char* name, const char* value) {
#ifdef _WIN32
    _putenv_s(name, value != nullptr ? value : "");
#else
    if (value != nullptr) {
        ::setenv(name, value, 1);
    } else {
        ::unsetenv(name);
    }
#endif
}

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void Put(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Every file under `folder`, by its path there.
std::set<std::string> Files(const fs::path& folder) {
    std::set<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_directory()) {
            files.insert(fs::relative(entry.path(), folder).generic_string());
        }
    }
    return files;
}

std::set<std::string> Names(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// A data folder of small files, the recording in it, and a temporary folder of the test's own.
class Watching : public ::testing::Test {
protected:
    void SetUp() override {
        HeadlessReset();
        const char* saved = std::getenv(TEMP_VARIABLE);
        if (saved != nullptr) {
            savedTemp_ = saved;
        }
        hadTemp_ = saved != nullptr;
        SetVariable(TEMP_VARIABLE, temp_.path.string().c_str());
        for (const char* file :
             {"bmp/a.bmp", "wave/b.wav", "data/c.bgd", "Setting.ini", "user_data/options.ini", "user_data/scaling.txt",
              "user_data/Record.dat", "icon/velmora.bmp", "notes.txt", "bmp/sub/d.bmp", "user_data/last-run.replay"}) {
            Put(home_.path / file, std::string("bytes of ") + file);
        }
        Recording("clock 5\n10\n");
        home_.Enter();
    }
    void TearDown() override {
        std::string ignored;
        WatchEnd(0, &ignored);
        SetVariable(TEMP_VARIABLE, hadTemp_ ? savedTemp_.c_str() : nullptr);
        HeadlessReset();
    }

    void Recording(const std::string& text) const { Put(home_.path / "run.replay", text); }

    // Loads the recording and makes the copy; false with the plain line in *problem.
    bool Begin(std::string* problem) const {
        return WatchLoad((home_.path / "run.replay").string().c_str(), problem) && WatchBegin(problem);
    }

    velmora_test::TempFolder home_{"velmora-watch-home"};
    velmora_test::TempFolder temp_{"velmora-watch-temp"};
    velmora_test::TempFolder outside_{"velmora-watch-outside"};
    std::string savedTemp_;
    bool hadTemp_ = false;
};

TEST_F(Watching, TheCopyHoldsOnlyWhatTheGameReadsAndIsGoneAtTheEnd) {
    std::string problem;
    ASSERT_TRUE(Begin(&problem)) << problem;
    const fs::path copy = fs::current_path();
    EXPECT_EQ(copy.parent_path(), fs::canonical(temp_.path)) << "the game plays in the copy";
    const std::set<std::string> want = {"bmp/a.bmp",
                                        "wave/b.wav",
                                        "data/c.bgd",
                                        "Setting.ini",
                                        "user_data/options.ini",
                                        "user_data/scaling.txt",
                                        "user_data/Record.dat"};
    EXPECT_EQ(Files(copy), want);
    for (const std::string& file : want) {
        EXPECT_EQ(ReadAll(copy / file), "bytes of " + file) << file;
    }
#ifndef _WIN32
    EXPECT_EQ(fs::status(copy).permissions() & fs::perms::all, fs::perms::owner_all) << "the player's alone";
#endif
    EXPECT_EQ(Names(temp_.path), (std::set<std::string>{copy.filename().string(), copy.filename().string() + ".lock"}));

    EXPECT_EQ(WatchEnd(0, &problem), 0);
    EXPECT_TRUE(fs::is_empty(temp_.path)) << "the copy and its lock are gone";
    EXPECT_EQ(fs::canonical(fs::current_path()), fs::canonical(home_.path));
    EXPECT_EQ(ReadAll(home_.path / "user_data/Record.dat"), "bytes of user_data/Record.dat");

    // The record the recording began with, where it says, is the copy's.
    Recording("# Record.dat at the start: 07000000\n10\n");
    ASSERT_TRUE(Begin(&problem)) << problem;
    EXPECT_EQ(ReadAll("user_data/Record.dat"), std::string("\x07\0\0\0", 4));
}

#ifndef _WIN32
// The installed launcher links the known folders to the installed data: that is followed.
TEST_F(Watching, AKnownFolderMayBeALinkToTheInstalledData) {
    fs::rename(home_.path / "bmp", outside_.path / "bmp");
    fs::create_directory_symlink(outside_.path / "bmp", home_.path / "bmp");
    fs::create_symlink("a.bmp", outside_.path / "bmp" / "alias.bmp");           // a link inside that folder
    fs::create_symlink("../Setting.ini", home_.path / "wave" / "setting.wav");  // one inside the data folder
    std::string problem;
    ASSERT_TRUE(Begin(&problem)) << problem;
    EXPECT_EQ(ReadAll("bmp/a.bmp"), "bytes of bmp/a.bmp");
    EXPECT_EQ(ReadAll("bmp/alias.bmp"), "bytes of bmp/a.bmp");
    EXPECT_EQ(ReadAll("wave/setting.wav"), "bytes of Setting.ini");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status("bmp/alias.bmp"))) << "copied, not linked";
}

// What the game would not read as its own is refused, named in the player's folder, before anything
// is played; nothing is waited on, and nothing is left in the temporary folder.
TEST_F(Watching, LinksOutOfTheDataFolderAndFilesThatAreNotPlainAreRefused) {
    Put(outside_.path / "secret", "not the game's");
    struct Case {
        const char* file;
        void (*make)(const fs::path& at, const fs::path& outside);
        const char* says;
    };
    const Case cases[] = {
        {"bmp/x.bmp", [](const fs::path& at, const fs::path& out) { fs::create_symlink(out / "secret", at); },
         "is a link that leads out of the data folder"},
        {"bmp/x.bmp", [](const fs::path& at, const fs::path&) { fs::create_symlink("/dev/zero", at); },
         "is a link that leads out of the data folder"},
        {"user_data/Record.dat",
         [](const fs::path& at, const fs::path& out) { fs::create_symlink(out / "secret", at); },
         "is a link that leads out of the data folder"},
        {"wave/y.wav", [](const fs::path& at, const fs::path&) { ASSERT_EQ(::mkfifo(at.c_str(), 0644), 0); },
         "is not a plain file"},
        {"Setting.ini", [](const fs::path& at, const fs::path&) { ASSERT_EQ(::mkfifo(at.c_str(), 0644), 0); },
         "is not a plain file"},
        {"data/huge.bgd",
         [](const fs::path& at, const fs::path&) {
             std::ofstream{at};
             fs::resize_file(at, 65u << 20);  // sparse: no disk is filled
         },
         "holds more than 64 MB"},
    };
    const std::string home = fs::canonical(home_.path).string();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + ": " + c.says);
        const fs::path at = home_.path / c.file;
        const fs::path saved = outside_.path / "saved";
        const bool existed = fs::exists(at);
        if (existed) {
            fs::rename(at, saved);
        }
        c.make(at, outside_.path);
        std::string problem;
        EXPECT_FALSE(Begin(&problem));
        const std::string where = std::string(c.file) == "data/huge.bgd" ? "its data in " + home + " " + c.says
                                                                         : c.file + (" in " + home + " " + c.says);
        EXPECT_NE(problem.find(where), std::string::npos) << problem;
        EXPECT_TRUE(fs::is_empty(temp_.path)) << "something was left in the temporary folder";
        fs::remove(at);
        if (existed) {
            fs::rename(saved, at);
        }
    }
}

// An empty TMPDIR is taken as unset (the copy goes to /tmp); one naming no folder says so.
TEST_F(Watching, AnEmptyTmpdirMeansTmp) {
    SetVariable("TMPDIR", "");
    std::string problem;
    ASSERT_TRUE(Begin(&problem)) << problem;
    const fs::path copy = fs::current_path();
    EXPECT_EQ(copy.parent_path(), fs::canonical("/tmp"));
    EXPECT_EQ(WatchEnd(0, &problem), 0);
    EXPECT_FALSE(fs::exists(copy));
    EXPECT_FALSE(fs::exists(copy.string() + ".lock"));

    SetVariable("TMPDIR", (home_.path / "notes.txt").string().c_str());
    EXPECT_FALSE(Begin(&problem));
    EXPECT_NE(problem.find("notes.txt, which is not a folder"), std::string::npos) << problem;
}

// A full disk under the temporary folder: a file system of 16 KB of its own, in a mount namespace of
// a child process's own (where the system lets a user make one).
TEST_F(Watching, AFullTemporaryDiskSaysNoSpaceIsLeft) {
    Put(home_.path / "bmp" / "large.bmp", std::string(256 * 1024, 'x'));
    int answer[2];
    ASSERT_EQ(::pipe(answer), 0);
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::string said = "skip: no mount namespace here";
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0) {
            std::ofstream("/proc/self/setgroups") << "deny";
            std::ofstream("/proc/self/uid_map") << "0 " << uid << " 1";
            std::ofstream("/proc/self/gid_map") << "0 " << gid << " 1";
            if (::mount("none", temp_.path.c_str(), "tmpfs", 0, "size=16k") == 0) {
                said.clear();
                Begin(&said);
            }
        }
        (void)!::write(answer[1], said.data(), said.size());
        ::_exit(0);
    }
    ::close(answer[1]);
    std::string said;
    char piece[512];
    for (ssize_t got; (got = ::read(answer[0], piece, sizeof piece)) > 0;) {
        said.append(piece, size_t(got));
    }
    ::close(answer[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    if (said.rfind("skip:", 0) == 0) {
        GTEST_SKIP() << said;
    }
    EXPECT_NE(said.find("there is no space left in the temporary folder " + temp_.path.string()), std::string::npos)
        << said;
}
#endif

TEST_F(Watching, AKilledWatchersCopyIsRemovedAtTheNextStartAndALiveOnesKept) {
    const fs::path dead = temp_.path / "velmora-replay-111";
    const fs::path live = temp_.path / "velmora-replay-222";
    const fs::path noLock = temp_.path / "velmora-replay-333";  // not known to be a watcher's: left alone
    for (const fs::path& copy : {dead, live, noLock}) {
        Put(copy / "bmp" / "a.bmp", "a copy");
    }
    Put(temp_.path / "velmora-replay-111.lock", "");
    Put(temp_.path / "someone-else", "kept");
    HostFile held = 0;
    ASSERT_EQ(HostTryLock((temp_.path / "velmora-replay-222.lock").string(), &held), HOST_LOCK_TAKEN);

    std::string problem;
    ASSERT_TRUE(Begin(&problem)) << problem;
    EXPECT_FALSE(fs::exists(dead));
    EXPECT_FALSE(fs::exists(temp_.path / "velmora-replay-111.lock"));
    EXPECT_TRUE(fs::exists(live / "bmp" / "a.bmp"));
    EXPECT_TRUE(fs::exists(noLock / "bmp" / "a.bmp"));
    EXPECT_EQ(ReadAll(temp_.path / "someone-else"), "kept");
    HostUnlock(held);
}

// While it plays, the player's folder is the one a failure names, and F12's shots go there.
TEST_F(Watching, ReportsAndScreenshotsNameThePlayersFolder) {
    std::string problem;
    ASSERT_TRUE(Begin(&problem)) << problem;
    const fs::path copy = fs::current_path();
    ReportNote(REPORT_FILE_MISSING, "bmp/x.bmp");
    const std::string explained = ReportExplain();
    EXPECT_NE(explained.find("missing from " + fs::canonical(home_.path).string() + "."), std::string::npos)
        << explained;
    EXPECT_EQ(explained.find(copy.string()), std::string::npos) << explained;

    std::vector<uint8_t> pixels(320 * 240, 4);
    PalEntry palette[256] = {};
    PortPresent(pixels.data(), 320, 240, 320, palette, true);
    std::string saved;
    ASSERT_TRUE(ScreenshotSave(&saved));
    EXPECT_EQ(fs::canonical(fs::path(saved).parent_path()), fs::canonical(home_.path / "user_data" / "screenshots"));
    EXPECT_EQ(ReadAll(saved).substr(0, 4), "\x89PNG");
    EXPECT_FALSE(fs::exists(copy / "user_data" / "screenshots")) << "it would go with the copy";
}

TEST_F(Watching, ARecordingWhoseNotedPicturesCannotAllBeCheckedIsNotPlayed) {
    Recording("# frame 999 shows screen dba637ca57372e10 palette 6f3bd3daa0f87fa2\n10\n");
    std::string problem;
    EXPECT_FALSE(WatchLoad((home_.path / "run.replay").string().c_str(), &problem));
    EXPECT_NE(problem.find("the recording is damaged: line 1: it notes the picture of frame 999"), std::string::npos)
        << problem;
}

}  // namespace
