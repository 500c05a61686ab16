// The record survives a save that fails or is cut short at any point: every fault point of a save in
// turn, a write the system refuses after the temporary file exists, and a process killed at random
// moments while it saves over and over.
#ifndef _WIN32
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <optional>
#include <random>
#include <set>

#include "reliability_fixture.h"

namespace reliability {
namespace {

// A record whose four bytes are all k (1..127): a save torn between two such records would show
// bytes that differ.
int32_t EvenRecord(uint32_t k) { return int32_t(k * 0x01010101u); }

class RecordSafety : public ::testing::Test {
protected:
    void SetUp() override {
        velmora_test::ResetGlobals();
        folder_ = std::make_unique<velmora_test::GameFolder>(false);
    }
    void TearDown() override {
        folder_.reset();
        velmora_test::ResetGlobals();
    }

    fs::path RecordFile() const { return folder_->RecordFile(); }

    // Saves the record k through the game's save (which writes StageNo - 1 when it beats RecordValue).
    static bool Save(uint32_t k) {
        RecordValue = 0;
        StageNo = EvenRecord(k) + 1;
        return SaveRecord(RECORD_FILE);
    }

    // Names in user_data/ other than the record itself and its lock file.
    std::vector<std::string> Strays() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(RecordFile().parent_path())) {
            if (entry.path().filename() != "Record.dat" && entry.path().filename() != "Record.dat.lock") {
                names.push_back(entry.path().filename().string());
            }
        }
        return names;
    }

    std::unique_ptr<velmora_test::GameFolder> folder_;
};

TEST_F(RecordSafety, EveryFailurePointOfASaveKeepsTheOldRecord) {
    ASSERT_TRUE(Save(3));
    const Bytes old = velmora_test::ReadBytes(RecordFile());
    int faulted = 0;
    for (int n = 1;; ++n) {
        SCOPED_TRACE(n);
        const int before = HeadlessFaultChecks();
        HeadlessFailAnyAt(n);
        const bool saved = Save(9);
        HeadlessFailAnyAt(0);
        if (HeadlessFaultChecks() - before < n) {
            ASSERT_TRUE(saved);
            EXPECT_EQ(velmora_test::ReadBytes(RecordFile()), (Bytes{9, 9, 9, 9}));
            break;
        }
        faulted += 1;
        // Before the temporary file exists, and after it was written but before it replaced the record.
        EXPECT_FALSE(saved);
        EXPECT_EQ(velmora_test::ReadBytes(RecordFile()), old);
        EXPECT_TRUE(Strays().empty()) << Strays().front();
    }
    EXPECT_EQ(faulted, 2);
}

// Two games on one data folder: each read the record at its title, and the one that ends later may have
// done worse. The stored record is read again at the save, and a larger one stays.
TEST_F(RecordSafety, ASaveKeepsALargerRecordAnotherGameStoredMeanwhile) {
    const struct {
        const char* what;
        std::optional<Bytes> stored;  // what the other game left; nullopt: no record
        int32_t stageNo;              // this game's last stage; it read no record at its title
        Bytes after;
    } cases[] = {
        {"the other game did better: its record stays", Bytes{2, 0, 0, 0}, 2, {2, 0, 0, 0}},
        {"as well: the same record is written again", Bytes{2, 0, 0, 0}, 3, {2, 0, 0, 0}},
        {"worse: this one is written", Bytes{2, 0, 0, 0}, 6, {5, 0, 0, 0}},
        {"a damaged record of two bytes is no record", Bytes{9, 9}, 2, {1, 0, 0, 0}},
        {"a negative record is beaten", Bytes{0xFF, 0xFF, 0xFF, 0xFF}, 1, {0, 0, 0, 0}},
        {"no record at all", std::nullopt, 4, {3, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(RecordFile());
        if (c.stored) {
            velmora_test::WriteBytes(RecordFile(), *c.stored);
        }
        RecordValue = 0;
        StageNo = c.stageNo;
        EXPECT_TRUE(SaveRecord(RECORD_FILE));
        EXPECT_EQ(velmora_test::ReadBytes(RecordFile()), c.after);
        EXPECT_EQ(RecordValue, 0) << "the title reads the record again; the save does not change it";
        EXPECT_TRUE(Strays().empty());
    }
}

// The next three limit and kill a child process in the middle of a save, with POSIX processes and signals.
// Under Windows the fault points above and the platform tests check the one-step replacement.
#ifndef _WIN32
TEST_F(RecordSafety, AWriteTheSystemRefusesAfterTheTemporaryFileExistsKeepsTheOldRecord) {
    ASSERT_TRUE(Save(3));
    const Bytes old = velmora_test::ReadBytes(RecordFile());
    // In a child whose files may not grow past 2 bytes: the temporary file is made, its write fails.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = {2, 2};
        setrlimit(RLIMIT_FSIZE, &limit);
        _exit(Save(9) ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the save reports its failure";
    EXPECT_EQ(velmora_test::ReadBytes(RecordFile()), old);
    EXPECT_TRUE(Strays().empty()) << "the temporary file is removed";
}

TEST_F(RecordSafety, AProcessKilledWhileSavingLeavesACompleteOldOrNewRecord) {
    std::mt19937 random(20240611u);
    std::uniform_int_distribution<long> delayUs(0, 15000);
    std::set<uint8_t> seen;
    int strayRounds = 0;
    int moved = 0;
    constexpr int ROUNDS = 40;
    for (int round = 0; round < ROUNDS; ++round) {
        SCOPED_TRACE(round);
        // A record only grows, so each round starts again, from a record of its own.
        const uint32_t base = 1 + uint32_t(round) * 7u % 96u;
        fs::remove(RecordFile());
        ASSERT_TRUE(Save(base));
        int saved[2];
        ASSERT_EQ(pipe(saved), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Saves the records above it in turn, then waits to be killed, and never outlives the test. It
            // says when its first save is done, so that every round has one, however late the child runs.
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            close(saved[0]);
            for (uint32_t i = base + 1; i <= 127; ++i) {
                Save(i);
                if (saved[1] >= 0) {
                    const char done = 1;
                    (void)!write(saved[1], &done, 1);
                    close(saved[1]);
                    saved[1] = -1;
                }
            }
            for (;;) {
                pause();
            }
        }
        close(saved[1]);
        pollfd first{saved[0], POLLIN, 0};
        char done = 0;
        const bool told = poll(&first, 1, 120 * 1000) == 1 && read(saved[0], &done, 1) == 1;
        close(saved[0]);
        if (!told) {
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
        }
        ASSERT_TRUE(told) << "waited 120 s in vain for the child's first save";
        // Then a kill at a random moment of the saves that follow.
        const long us = delayUs(random);
        struct timespec pause = {us / 1000000, (us % 1000000) * 1000};
        nanosleep(&pause, nullptr);
        ASSERT_EQ(kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));

        // The record is always whole: four equal bytes of a value some save wrote.
        const Bytes record = velmora_test::ReadBytes(RecordFile());
        ASSERT_EQ(record.size(), 4u);
        EXPECT_EQ(record[1], record[0]);
        EXPECT_EQ(record[2], record[0]);
        EXPECT_EQ(record[3], record[0]);
        EXPECT_GE(record[0], 1);
        EXPECT_GE(record[0], base);
        EXPECT_LE(record[0], 127);
        seen.insert(record[0]);
        moved += record[0] > base ? 1 : 0;
        // A temporary file cut off before its rename may stay behind; it is never the record.
        const std::vector<std::string> strays = Strays();
        for (const std::string& name : strays) {
            EXPECT_EQ(name.rfind("Record.dat.tmp", 0), 0u) << name;
            fs::remove(RecordFile().parent_path() / name);
        }
        strayRounds += strays.empty() ? 0 : 1;
    }
    // The children really saved: the record moved on past where they began.
    EXPECT_GT(moved, 5);
    RecordProperty("rounds_the_record_moved_on", moved);
    RecordProperty("rounds_with_a_stray_temporary_file", strayRounds);
    RecordProperty("distinct_records_seen", int(seen.size()));
}

// Games saving at once, each with the stale record its title read (none): under the record's lock each
// save reads what the others stored, so the record never falls and ends as the best of all.
TEST_F(RecordSafety, GamesSavingAtOnceNeverLowerTheRecord) {
    constexpr uint32_t GAMES = 4;
    constexpr uint32_t SAVES = 60;
    std::vector<pid_t> children;
    for (uint32_t game = 0; game < GAMES; ++game) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            // Records 1..120 shuffled, a different part for each game: now better, now worse.
            std::mt19937 random(game + 1);
            bool saved = true;
            for (uint32_t i = 0; i < SAVES; ++i) {
                const uint32_t k = 1 + (i * GAMES + game) % 120;
                saved = Save(std::uniform_int_distribution<uint32_t>(1, k)(random)) && saved;
            }
            _exit(saved ? 0 : 1);
        }
        children.push_back(child);
    }
    // While they save, what is stored only grows.
    uint8_t highest = 0;
    int reads = 0;
    for (size_t running = children.size(); running > 0;) {
        running = 0;
        for (pid_t child : children) {
            running += waitpid(child, nullptr, WNOHANG) == 0 ? 1 : 0;
        }
        const Bytes record = velmora_test::ReadBytes(RecordFile());
        if (record.size() == 4) {
            ASSERT_GE(record[0], highest) << "the record fell";
            highest = record[0];
            reads += 1;
        }
    }
    // The best that any game saved is what stays (each game's saves were drawn again here).
    uint32_t best = 0;
    for (uint32_t game = 0; game < GAMES; ++game) {
        std::mt19937 random(game + 1);
        for (uint32_t i = 0; i < SAVES; ++i) {
            const uint32_t k = 1 + (i * GAMES + game) % 120;
            best = std::max(best, std::uniform_int_distribution<uint32_t>(1, k)(random));
        }
    }
    EXPECT_EQ(velmora_test::ReadBytes(RecordFile()), Bytes(4, uint8_t(best)));
    EXPECT_TRUE(Strays().empty());
    RecordProperty("reads_while_saving", reads);
}
#endif

}  // namespace
}  // namespace reliability
