// Reading files and replacing them safely.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#ifndef _WIN32
#include <unistd.h>
#endif

#include "platform/files.h"
#include "platform/headless/headless.h"
#include "platform/host/host.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

class Files : public ::testing::Test {
protected:
    velmora_test::TempFolder temp_{"velmora-files"};
    const fs::path& dir = temp_.path;
    void SetUp() override { HeadlessReset(); }

    std::string Game(const std::string& name) const { return dir.string() + "\\" + name; }
    std::string Content(const std::string& name) const {
        std::ifstream in(dir / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    size_t Entries() const { return size_t(std::distance(fs::directory_iterator(dir), fs::directory_iterator())); }
};

TEST_F(Files, HostPathTurnsBackslashes) {
    EXPECT_EQ(FileHostPath("user_data\\Record.dat"), "user_data/Record.dat");
    EXPECT_EQ(FileHostPath("bmp\\文字.bmp"), "bmp/文字.bmp");
}

TEST_F(Files, ReplaceKeepsTheOldFileOnEveryFailure) {
    const std::string path = Game("Record.dat");
    ASSERT_TRUE(FileWriteReplace(path.c_str(), "old!", 4));
    EXPECT_EQ(Content("Record.dat"), "old!");
    for (FaultPoint point : {FAULT_FILE_WRITE, FAULT_FILE_RENAME}) {
        HeadlessFailAt(point, 1);
        EXPECT_FALSE(FileWriteReplace(path.c_str(), "new!", 4)) << point;
        EXPECT_EQ(Content("Record.dat"), "old!") << point;
        EXPECT_EQ(Entries(), 1u) << "no temporary file is left behind";
    }
    ASSERT_TRUE(FileWriteReplace(path.c_str(), "new!", 4));
    EXPECT_EQ(Content("Record.dat"), "new!");
    EXPECT_EQ(Entries(), 1u);

    // A folder where the file should be, and a missing folder.
    fs::create_directory(dir / "Folder");
    EXPECT_FALSE(FileWriteReplace(Game("Folder").c_str(), "x", 1));
    EXPECT_TRUE(fs::is_directory(dir / "Folder"));
    EXPECT_FALSE(FileWriteReplace(Game("missing\\Record.dat").c_str(), "x", 1));
    EXPECT_EQ(Entries(), 2u);
}

// Names in Japanese, as the data's are, reach the system whole: written, found by name in the folder's
// listing, read back and replaced (on Windows as UTF-16, where the narrow calls would take the machine's
// code page). A file marked read-only is kept on every system.
TEST_F(Files, JapaneseNamesAndReadOnlyFiles) {
    fs::create_directory(dir / fs::path(u8"ユーザー"));
    const std::string path = Game("ユーザー\\記録.dat");
    ASSERT_TRUE(FileWriteReplace(path.c_str(), "old!", 4));
    ASSERT_TRUE(FileWriteReplace(path.c_str(), "new!", 4)) << "replaced over an existing file";
    std::vector<std::string> names;  // in UTF-8
    for (const auto& entry : fs::directory_iterator(dir / fs::path(u8"ユーザー"))) {
        names.push_back(HostPathText(entry.path().filename()));
    }
    EXPECT_EQ(names, std::vector<std::string>{"記録.dat"});
    std::vector<uint8_t> out;
    ASSERT_TRUE(FileReadAll(path.c_str(), &out, 100));
    EXPECT_EQ(std::string(out.begin(), out.end()), "new!");
    ASSERT_TRUE(FileReadHead(path.c_str(), &out, 3));
    EXPECT_EQ(std::string(out.begin(), out.end()), "new");

    const fs::path file = dir / fs::path(u8"ユーザー") / fs::path(u8"記録.dat");
    fs::permissions(file, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    EXPECT_FALSE(FileWriteReplace(path.c_str(), "ro!!", 4));
    ASSERT_TRUE(FileReadAll(path.c_str(), &out, 100));
    EXPECT_EQ(std::string(out.begin(), out.end()), "new!");
    fs::permissions(file, fs::perms::owner_write, fs::perm_options::add);
    EXPECT_TRUE(FileWriteReplace(path.c_str(), "rw!!", 4));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / fs::path(u8"ユーザー")), fs::directory_iterator()), 1)
        << "no temporary file is left behind";
}

#ifndef _WIN32
// The permission bits decide, as a user who is not the super-user would find them (tests may run as
// root, who could write anything): a file they do not let this user write is left alone, and a
// replaced file keeps its permissions.
TEST_F(Files, ReplaceLeavesAFileTheUserMayNotWriteAndKeepsPermissions) {
    const std::string path = Game("Record.dat");
    struct Case {
        const char* name;
        fs::perms mode;
        bool otherOwner;  // owned by another user and group (only root can set this up)
        bool replaced;
    } cases[] = {
        {"rw-r--r--", fs::perms(0644), false, true},
        {"rw------- kept", fs::perms(0600), false, true},
        {"rw--w---- kept", fs::perms(0620), false, true},
        {"r--r--r--: read-only", fs::perms(0444), false, false},
        {"r--rw-rw-: the owner may not write", fs::perms(0466), false, false},
        {"another user's rw-r--r--", fs::perms(0644), true, false},
        {"another user's rw-rw-rw-", fs::perms(0666), true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.otherOwner && ::geteuid() != 0) {
            continue;  // a user cannot give a file away
        }
        fs::remove(dir / "Record.dat");
        ASSERT_TRUE(FileWriteReplace(path.c_str(), "old!", 4));
        if (c.otherOwner) {
            ASSERT_EQ(::chown((dir / "Record.dat").c_str(), 54321, 54321), 0);
        }
        fs::permissions(dir / "Record.dat", c.mode);
        EXPECT_EQ(FileWriteReplace(path.c_str(), "new!", 4), c.replaced);
        EXPECT_EQ(Content("Record.dat"), c.replaced ? "new!" : "old!");
        EXPECT_EQ(fs::status(dir / "Record.dat").permissions(), c.mode);
        EXPECT_EQ(Entries(), 1u) << "no temporary file is left behind";
    }
}
#endif  // Windows has no permission bits: a read-only file is checked above

// The device hears of a replacement only once it is complete (the browser writes its store back then),
// and never of one that failed.
TEST_F(Files, DeviceHearsOfEachCompleteReplacement) {
    struct Seen {
        fs::path dir;
        std::vector<std::string> paths;
        std::vector<std::string> contents;  // Record.dat as it was when the device heard
        std::vector<size_t> entries;        // files in the folder then
    } seen{dir, {}, {}, {}};
    HeadlessSetFileHook(
        [](const char* path, void* context) {
            Seen* s = static_cast<Seen*>(context);
            s->paths.emplace_back(path);
            std::ifstream in(s->dir / "Record.dat", std::ios::binary);
            s->contents.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            s->entries.push_back(size_t(std::distance(fs::directory_iterator(s->dir), fs::directory_iterator())));
        },
        &seen);
    const std::string path = Game("Record.dat");
    ASSERT_TRUE(FileWriteReplace(path.c_str(), "old!", 4));
    for (FaultPoint point : {FAULT_FILE_WRITE, FAULT_FILE_RENAME}) {
        HeadlessFailAt(point, 1);
        EXPECT_FALSE(FileWriteReplace(path.c_str(), "new!", 4));
    }
    ASSERT_TRUE(FileWriteReplace(path.c_str(), "new!", 4));
    HeadlessSetFileHook(nullptr, nullptr);

    ASSERT_EQ(seen.paths.size(), 2u) << "one call for each replacement that succeeded";
    EXPECT_EQ(seen.paths[0], FileHostPath(path.c_str()));
    EXPECT_EQ(seen.contents, (std::vector<std::string>{"old!", "new!"}));
    EXPECT_EQ(seen.entries, (std::vector<size_t>{1u, 1u})) << "no temporary file left when the device hears";
}

TEST_F(Files, ReadsWholeFilesAndHeads) {
    const std::string path = Game("Setting.ini");
    ASSERT_TRUE(FileWriteReplace(path.c_str(), "value=1\n", 8));
    std::vector<uint8_t> out;
    ASSERT_TRUE(FileReadAll(path.c_str(), &out, 8));
    EXPECT_EQ(std::string(out.begin(), out.end()), "value=1\n");
    EXPECT_FALSE(FileReadAll(path.c_str(), &out, 7)) << "larger than allowed";
    EXPECT_TRUE(out.empty());
    ASSERT_TRUE(FileReadHead(path.c_str(), &out, 5));
    EXPECT_EQ(std::string(out.begin(), out.end()), "value");
    ASSERT_TRUE(FileReadHead(path.c_str(), &out, 100));
    EXPECT_EQ(out.size(), 8u);

    HeadlessFailAt(FAULT_FILE_READ, 1);
    EXPECT_FALSE(FileReadAll(path.c_str(), &out, 100));
    EXPECT_TRUE(FileReadAll(path.c_str(), &out, 100));

    fs::create_directory(dir / "Folder");
    for (const std::string& bad : {Game("Folder"), Game("missing.ini")}) {
        EXPECT_FALSE(FileReadAll(bad.c_str(), &out, 100)) << bad;
        EXPECT_FALSE(FileReadHead(bad.c_str(), &out, 100)) << bad;
        EXPECT_TRUE(out.empty());
    }
}

}  // namespace
