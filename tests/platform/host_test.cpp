// The host's file calls on what a folder may hold instead of a plain file: opening for reading without
// ever waiting, writing safely through a temporary file, telling files apart, and the lock files.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#ifndef _WIN32
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "platform/host/host.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Runs the host's file calls against a real temporary folder and judges them by result code,
// reason text and what the folder holds afterwards. Each test gets its own fixture object, and so
// its own TempFolder. Files are prepared and checked through the standard library, so a wrong host
// call cannot confirm itself. A safe write goes from HostSafeBegin through HostSafeWrite to a
// commit, a placing or an abort, and comparing Names() before and after shows whether a temporary
// file was left. The members are public because MakeOddKinds, a free function, uses them too.
class Host : public ::testing::Test {
public:
    velmora_test::TempFolder temp_{"velmora-host"};
    // Refers into temp_, so temp_ has to stay declared above it: members are initialised in the
    // order of their declaration.
    const fs::path& dir = temp_.path;

    // The host calls take paths as text while std::filesystem takes fs::path, hence the
    // HostPath(At(...)) seen around many standard calls below.
    std::string At(const std::string& name) const { return HostPathText(dir / HostPath(name)); }
    // The stream is a temporary that closes at the end of the statement, so the text is in the
    // file before the next line runs. Existing contents are dropped, and binary mode keeps Windows
    // from changing line ends.
    void Write(const std::string& name, const std::string& text) const {
        std::ofstream(dir / HostPath(name), std::ios::binary) << text;
    }
    // A file that cannot be opened reads as "", the same as an empty one. A test that expects ""
    // needs Names() as well to prove that the file exists.
    std::string Read(const std::string& name) const {
        std::ifstream in(dir / HostPath(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Sorted because a directory listing comes in no fixed order. Folders, pipes and links are
    // listed as well as files.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir)) names.push_back(HostPathText(entry.path().filename()));
        std::sort(names.begin(), names.end());
        return names;
    }
};

// What may stand in a folder instead of a plain file, each under its own name; the links lead to `plain`.
void MakeOddKinds(const Host& test, [[maybe_unused]] const std::string& plain) {
    fs::create_directory(HostPath(test.At("folder")));
#ifndef _WIN32
    // A failed ASSERT leaves only this function; the calling test would carry on without the
    // entries below.
    ASSERT_EQ(::mkfifo(test.At("pipe").c_str(), 0644), 0);
    fs::create_symlink("/dev/zero", test.At("device"));
    // A relative link target is looked up from the folder that holds the link, so this leads to
    // the pipe made above, wherever the tests run.
    fs::create_symlink("pipe", test.At("link-to-pipe"));
    fs::create_symlink(plain, test.At("link-to-plain"));
    fs::create_symlink("nothing-here", test.At("dangling"));
#endif
}

TEST_F(Host, OpenForReadingTakesOnlyPlainFilesAndNeverWaits) {
    Write("plain", "four");
    MakeOddKinds(*this, "plain");
    const struct {
        const char* name;
        HostOpenResult result;
        const char* why;  // nullptr: not looked at
    } cases[] = {
        {"plain", HOST_OPEN_OK, nullptr},
        {"missing", HOST_OPEN_MISSING, nullptr},
        {"folder", HOST_OPEN_FAILED, "it is a folder"},
#ifdef _WIN32
        {"NUL", HOST_OPEN_FAILED, "it is not a plain file"},
#else
        // A pipe without a writer would hold an ordinary open for ever; /dev/zero never ends.
        {"pipe", HOST_OPEN_FAILED, "it is not a plain file"},
        {"device", HOST_OPEN_FAILED, "it is not a plain file"},
        {"link-to-pipe", HOST_OPEN_FAILED, "it is not a plain file"},
        {"link-to-plain", HOST_OPEN_OK, nullptr},
        {"dangling", HOST_OPEN_MISSING, nullptr},
#endif
    };
    // Both outputs start with values that a right answer must change: size goes from 99 to 4, and
    // the reason starts empty for each case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HostFile file = 0;
        uint64_t size = 99;
        std::string why;
        // NUL is a device that Windows knows by its bare name, so it is not joined to the test
        // folder.
        const std::string path = std::string(c.name) == "NUL" ? "NUL" : At(c.name);
        ASSERT_EQ(HostOpenRead(path, &file, &size, &why), c.result) << why;
        if (c.result == HOST_OPEN_OK) {
            EXPECT_EQ(size, 4u);
            uint8_t bytes[8] = {};
            // Asks for 8 bytes of a 4-byte file: a read that meets the end returns the count it
            // got, not an error.
            EXPECT_EQ(HostRead(file, bytes, sizeof bytes, &why), 4);
            EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), 4), "four");
            HostClose(file);
        } else {
            EXPECT_FALSE(why.empty());
            // Where the table names no text, a failure must still give some reason, but its
            // wording is left open.
            if (c.why != nullptr) {
                EXPECT_EQ(why, c.why);
            }
        }
    }
}

TEST_F(Host, SafeWritesReplaceAPlainFileOrALinkAndRefuseTheRest) {
    Write("plain", "old");
    Write("target", "kept");
    MakeOddKinds(*this, "target");
#ifndef _WIN32
    Write("read-only", "mine");
    // Set after the text is written, since the mode 0444 would stop an ordinary user from opening
    // the file for writing.
    fs::permissions(HostPath(At("read-only")), fs::perms(0444));
#endif
    const struct {
        const char* name;
        bool written;
        const char* why;
    } cases[] = {
        {"plain", true, ""},
        {"new", true, ""},
        {"folder", false, "it is a folder"},
#ifndef _WIN32
        {"pipe", false, "it is not a plain file"},
        {"device", false, "it is not a plain file"},
        {"read-only", false, "it may not be written (its permissions forbid it)"},
        // The link itself is replaced by the new file; what it led to is never written.
        {"link-to-plain", true, ""},
        {"dangling", true, ""},
#endif
    };
    // Taken after the set-up, so the folder, the pipe and the links count as already there.
    const std::vector<std::string> before = Names();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string why;
        // The text differs for each name, so a write that landed on another entry would show.
        const std::string text = std::string("new text for ") + c.name;
        EXPECT_EQ(HostSafeWriteFile(At(c.name), reinterpret_cast<const uint8_t*>(text.data()), text.size(), &why),
                  c.written)
            << why;
        // Compared in the successful cases too: a write that succeeds must leave the reason empty.
        EXPECT_EQ(why, c.why);
        if (c.written) {
            // symlink_status looks at the entry itself. A status that follows links would also
            // accept a link still standing there and leading to a plain file.
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(HostPath(At(c.name)))));
            EXPECT_EQ(Read(c.name), text);
        }
    }
    // Both MakeOddKinds and the table use "target" through link-to-plain, so a write that followed
    // the link would have changed this text.
    EXPECT_EQ(Read("target"), "kept");
#ifndef _WIN32
    EXPECT_EQ(Read("read-only"), "mine");
    EXPECT_EQ(fs::status(HostPath(At("read-only"))).permissions() & fs::perms::all, fs::perms(0444));
    EXPECT_TRUE(fs::is_fifo(HostPath(At("pipe"))));
#endif
    // No temporary file stays behind, written or refused; only "new" was added.
    std::vector<std::string> after = before;
    // Replaced links keep their names, so the list grows by one entry only; it is sorted again
    // because "new" was added at the end.
    after.push_back("new");
    std::sort(after.begin(), after.end());
    EXPECT_EQ(Names(), after);
}

TEST_F(Host, ASafeWriteGivenUpOrCutShortLeavesTheOldFile) {
    Write("trace", "old");
    HostSafeFile file;
    std::string why;
    ASSERT_TRUE(HostSafeBegin(At("trace"), &file, &why)) << why;
    // Seven bytes go out and no commit follows, as when a writer stops halfway.
    ASSERT_TRUE(HostSafeWrite(&file, reinterpret_cast<const uint8_t*>("partial"), 7));
    EXPECT_EQ(Read("trace"), "old") << "nothing shows before the commit";
    HostSafeAbort(&file);
    EXPECT_EQ(Read("trace"), "old");
    EXPECT_EQ(Names(), std::vector<std::string>{"trace"});
    // The abort ended this write, so a late commit has to fail instead of putting "partial" over
    // "old".
    EXPECT_FALSE(HostSafeCommit(&file, &why)) << "an abandoned file cannot be put in place";

    // The same HostSafeFile is used again after the abort: a new begin starts a fresh write, and
    // nothing of "partial" may turn up in it.
    ASSERT_TRUE(HostSafeBegin(At("trace"), &file, &why)) << why;
    ASSERT_TRUE(HostSafeWrite(&file, reinterpret_cast<const uint8_t*>("whole"), 5));
    ASSERT_TRUE(HostSafeCommit(&file, &why)) << why;
    EXPECT_EQ(Read("trace"), "whole");
    EXPECT_EQ(Names(), std::vector<std::string>{"trace"});
}

TEST_F(Host, FilesAreToldApartByIdentityNotByName) {
    Write("a", "same");
    Write("b", "same");
    fs::create_directory(HostPath(At("sub")));
    // A hard link is a second name for the same file, unlike "b", which only has the same
    // contents.
    fs::create_hard_link(HostPath(At("a")), HostPath(At("hard")));
    HostFileId a, b, hard, dotted, sub;
    ASSERT_TRUE(HostFileIdentity(At("a"), &a));
    ASSERT_TRUE(HostFileIdentity(At("b"), &b));
    ASSERT_TRUE(HostFileIdentity(At("hard"), &hard));
    // "sub" has to exist by now, because the system walks through it before it goes back up.
    ASSERT_TRUE(HostFileIdentity(At("sub/../a"), &dotted));
    ASSERT_TRUE(HostFileIdentity(At("sub"), &sub)) << "a folder has one too";
    EXPECT_EQ(a, hard);
    EXPECT_EQ(a, dotted);
    EXPECT_FALSE(a == b) << "equal contents are still two files";
    EXPECT_FALSE(a == sub);
#ifndef _WIN32
    // The identity is that of the file the link leads to, not of the link.
    fs::create_symlink("a", At("soft"));
    HostFileId soft;
    ASSERT_TRUE(HostFileIdentity(At("soft"), &soft));
    EXPECT_EQ(a, soft);
#endif
    // Comes last because it hands over a as the output, and a is not compared again afterwards.
    EXPECT_FALSE(HostFileIdentity(At("missing"), &a));
}

TEST_F(Host, ALockHasOneHolderAtATime) {
    const std::string path = At("game.lock");
    HostFile first = 0;
    HostFile second = 0;
    ASSERT_EQ(HostTryLock(path, &first), HOST_LOCK_TAKEN);
    // The result goes to second, so first still holds the handle that the unlock below needs.
    EXPECT_EQ(HostTryLock(path, &second), HOST_LOCK_BUSY) << "a second lock in the same process is a second holder";
    // Nobody can release the lock during this wait, as its holder is this same thread; the call
    // has to give up by itself.
    EXPECT_EQ(HostLockWait(path, 20, &second), HOST_LOCK_BUSY) << "a holder that does not let go";
    HostUnlock(first);
    ASSERT_EQ(HostTryLock(path, &second), HOST_LOCK_TAKEN);
    HostUnlock(second);
    EXPECT_EQ(Names(), std::vector<std::string>{"game.lock"}) << "the lock file stays, empty";
    // Read gives "" for a missing file too; the listing above is what proves that the file is
    // there.
    EXPECT_EQ(Read("game.lock"), "");

    // Where no lock file can be: a folder in its place, no folder for it.
    fs::create_directory(HostPath(At("folder.lock")));
    EXPECT_EQ(HostTryLock(At("folder.lock"), &first), HOST_LOCK_FAILED);
    EXPECT_EQ(HostTryLock(At("missing/game.lock"), &first), HOST_LOCK_FAILED);
#ifndef _WIN32
    // Never through a link: the link's target is not made or locked.
    fs::create_symlink("elsewhere", At("link.lock"));
    EXPECT_EQ(HostTryLock(At("link.lock"), &first), HOST_LOCK_FAILED);
    // exists follows links, but here the path is the link's target itself, so a file made through
    // the link would be found.
    EXPECT_FALSE(fs::exists(HostPath(At("elsewhere"))));
#endif
}

#ifndef _WIN32
// The child takes the lock and reports it through a pipe; only then does the parent try. Without
// that message the parent could get there first and find the lock free.
TEST_F(Host, ALockHeldByAnotherProcessIsFreedWhenItDies) {
    const std::string path = At("game.lock");
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child reports by a single byte and uses no test assertions, whose results would stay
        // in its own copy of the process.
        HostFile lock = 0;
        const char answer = HostTryLock(path, &lock) == HOST_LOCK_TAKEN ? 'y' : 'n';
        (void)!::write(ready[1], &answer, 1);
        // Holds the lock until the kill. The child must not return from here, or it would go on
        // running the tests as a second copy.
        for (;;) ::pause();
    }
    char answer = 0;
    // Blocks until the child has written its answer, which puts its attempt at the lock before the
    // parent's.
    ASSERT_EQ(::read(ready[0], &answer, 1), 1);
    ASSERT_EQ(answer, 'y');
    HostFile lock = 0;
    EXPECT_EQ(HostTryLock(path, &lock), HOST_LOCK_BUSY);
    // Killed, as a crash ends it: the system lets go.
    ::kill(child, SIGKILL);
    int status = 0;
    // kill only sends the signal. Waiting until the child has ended makes sure that the system has
    // closed its files before the lock is tried again.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_EQ(HostTryLock(path, &lock), HOST_LOCK_TAKEN);
    HostUnlock(lock);
    ::close(ready[0]);
    ::close(ready[1]);
}
#endif

TEST_F(Host, ASmallFileIsReadWholeOnlyWhenPlainAndWithinItsBound) {
    Write("plain", "four");
    Write("five", "fiver");
    MakeOddKinds(*this, "plain");
    // The bound passed below is 4 bytes: "four" fits exactly and "fiver", with 5, does not.
    const struct {
        const char* name;
        HostOpenResult result;
    } cases[] = {
        {"plain", HOST_OPEN_OK},        {"five", HOST_OPEN_TOO_LARGE},  // one byte past the bound
        {"missing", HOST_OPEN_MISSING}, {"folder", HOST_OPEN_FAILED},
#ifndef _WIN32
        {"pipe", HOST_OPEN_FAILED},  // refused without waiting for a writer
        {"device", HOST_OPEN_FAILED},   {"dangling", HOST_OPEN_MISSING},
#endif
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts with three bytes that belong to no file: a success must replace them, not add to
        // them, and a failure must clear them.
        std::vector<uint8_t> bytes{1, 2, 3};
        std::string why;
        EXPECT_EQ(HostReadFile(At(c.name), 4, &bytes, &why), c.result) << why;
        if (c.result == HOST_OPEN_OK) {
            EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "four");
        } else {
            EXPECT_TRUE(bytes.empty());
            EXPECT_FALSE(why.empty());
        }
    }
}

// The flight recorder's way: a file usable at every moment while it grows, and one writer at a time.
TEST_F(Host, AFilePutInPlaceWhileOpenGrowsThereUntilAnotherTakesItsPlace) {
    Write("target", "kept");
#ifndef _WIN32
    fs::create_symlink("target", At("run"));  // a link there is replaced, never written through
#endif
    // Returns the result of HostSafeWrite, so each use below can assert on it.
    auto put = [](HostSafeFile* file, const std::string& text) {
        return HostSafeWrite(file, reinterpret_cast<const uint8_t*>(text.data()), text.size());
    };
    HostSafeFile first;
    std::string why;
    ASSERT_TRUE(HostSafeBegin(At("run"), &first, &why)) << why;
    ASSERT_TRUE(put(&first, "first "));
    // Placing gives the file its name but leaves it open for more writes, where the commits in the
    // tests above end the work.
    ASSERT_TRUE(HostSafePlace(&first, &why)) << why;
    EXPECT_EQ(Read("run"), "first ") << "in place as soon as it is placed";
    ASSERT_TRUE(put(&first, "grows"));
    EXPECT_EQ(Read("run"), "first grows") << "what follows goes on its end";

    // A second writer of the same name: from its placing on, the name is its file alone.
    // Where the system keeps an open file from being replaced (Windows may), the second writer is refused.
    HostSafeFile second;
    bool secondPlaced = false;
    // The refusal may come from the begin or from the placing; either way secondPlaced stays false
    // and why holds the reason.
    if (HostSafeBegin(At("run"), &second, &why)) {
        ASSERT_TRUE(put(&second, "second"));
        EXPECT_EQ(Read("run"), "first grows") << "nothing shows before the second is placed";
        secondPlaced = HostSafePlace(&second, &why);
    }
    if (secondPlaced) {
        // The first writer still has its open file, so the write succeeds, but that file no longer
        // has the name "run".
        EXPECT_TRUE(put(&first, " lost"));
        EXPECT_EQ(Read("run"), "second");
        EXPECT_TRUE(HostSafeCommit(&second, &why)) << why;
    } else {
        EXPECT_FALSE(why.empty());
    }
    // The commit of a file already placed must not put it in place again: "run" would then read
    // "first grows lost" instead of "second".
    EXPECT_TRUE(HostSafeCommit(&first, &why)) << why;
    EXPECT_EQ(Read("run"), secondPlaced ? "second" : "first grows") << "never the two mixed";
    EXPECT_EQ(Read("target"), "kept");
    EXPECT_EQ(Names(), (std::vector<std::string>{"run", "target"})) << "no temporary file stays behind";
}

TEST_F(Host, AFinishedFileTakesOnlyAFreeName) {
    Write("taken", "kept");
    fs::create_directory(HostPath(At("folder")));
#ifndef _WIN32
    fs::create_symlink("nothing-here", At("dangling"));
#endif
    const struct {
        const char* name;
        HostPlaceResult result;
    } cases[] = {
        {"free", HOST_PLACED},
        {"taken", HOST_PLACE_TAKEN},
        {"folder", HOST_PLACE_TAKEN},
#ifndef _WIN32
        {"dangling", HOST_PLACE_TAKEN},  // a link is something of that name: never replaced
#endif
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Written anew for each case, because a successful placing moves "finished" away.
        Write("finished", "new");
        EXPECT_EQ(HostPlaceNew(At("finished"), At(c.name)), c.result) << HostLastError();
        if (c.result == HOST_PLACED) {
            EXPECT_EQ(Read(c.name), "new");
            EXPECT_FALSE(fs::exists(HostPath(At("finished"))));
        } else {
            EXPECT_EQ(Read("finished"), "new") << "left for another name";
        }
    }
    EXPECT_EQ(Read("taken"), "kept");
    EXPECT_TRUE(fs::is_directory(HostPath(At("folder"))));
#ifndef _WIN32
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(At("dangling"))));
    // Had the placing gone through the link, a file would now stand at its target.
    EXPECT_FALSE(fs::exists(HostPath(At("nothing-here"))));
#endif
}

#ifndef _WIN32
TEST_F(Host, TheTemporaryFolderIsTmpdirUnlessItIsEmpty) {
    const char* saved = std::getenv("TMPDIR");
    // Copied because changing the variable may invalidate the pointer from getenv. The pointer's
    // being null or not is still used at the end, to tell an unset variable from an empty one.
    const std::string before = saved != nullptr ? saved : "";
    const struct {
        const char* value;  // nullptr: unset
        const char* folder;
    } cases[] = {{"/some/where", "/some/where"}, {"", "/tmp"}, {nullptr, "/tmp"}};
    for (const auto& c : cases) {
        if (c.value != nullptr) {
            ::setenv("TMPDIR", c.value, 1);
        } else {
            ::unsetenv("TMPDIR");
        }
        // EXPECT and not ASSERT: a failed case must not leave the test before the variable is
        // restored.
        EXPECT_EQ(HostTempFolder(), c.folder) << (c.value != nullptr ? c.value : "(unset)");
    }
    // The environment belongs to the whole process, so a changed TMPDIR would reach the tests that
    // run later.
    if (saved != nullptr) {
        ::setenv("TMPDIR", before.c_str(), 1);
    } else {
        ::unsetenv("TMPDIR");
    }
}
#endif

}  // namespace
