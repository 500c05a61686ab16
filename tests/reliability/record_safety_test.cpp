// The record survives a save that fails or is cut short at any point: every fault point of a save in
// turn, a write the system refuses after the temporary file exists, and a process killed at random
// moments while it saves over and over.
#ifndef _WIN32
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#endif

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

    // Names in user_data/ other than the record itself.
    std::vector<std::string> Strays() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(RecordFile().parent_path())) {
            if (entry.path().filename() != "Record.dat") {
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

// The next two limit and kill a child process in the middle of a save, with POSIX processes and signals.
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
    ASSERT_TRUE(Save(127));
    std::mt19937 random(20240611u);
    std::uniform_int_distribution<long> delayUs(0, 15000);
    std::set<uint8_t> seen;
    int strayRounds = 0;
    constexpr int ROUNDS = 40;
    for (int round = 0; round < ROUNDS; ++round) {
        SCOPED_TRACE(round);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Saves records 1..127 in turn until killed, and never outlives the test.
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            for (uint32_t i = uint32_t(round) * 7u;; ++i) {
                Save(i % 127u + 1u);
            }
        }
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
        EXPECT_LE(record[0], 127);
        seen.insert(record[0]);
        // A temporary file cut off before its rename may stay behind; it is never the record.
        const std::vector<std::string> strays = Strays();
        for (const std::string& name : strays) {
            EXPECT_EQ(name.rfind("Record.dat.tmp", 0), 0u) << name;
            fs::remove(RecordFile().parent_path() / name);
        }
        strayRounds += strays.empty() ? 0 : 1;
    }
    // The children really saved: the record moved on between kills.
    EXPECT_GT(seen.size(), 5u);
    RecordProperty("rounds_with_a_stray_temporary_file", strayRounds);
    RecordProperty("distinct_records_seen", int(seen.size()));
}
#endif

}  // namespace
}  // namespace reliability
