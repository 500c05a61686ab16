// The generator as a program: the same bytes on every run, nothing of the player's touched, and a
// broken stage map stops it before it writes anything.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "data_files.h"
#include "support/file_builders.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace datafiles;

const fs::path GENERATOR = fs::path(VELMORA_BINARY_DIR) / "bin" / "velmora-datagen";

// The arguments go through the shell as they are, so callers quote their paths. Output is
// discarded, and the tests only ask whether the status is zero.
int RunGenerator(const std::string& args) {
    const std::string cmd = "\"" + GENERATOR.string() + "\" " + args + " >/dev/null 2>&1";
    return std::system(cmd.c_str());
}

// Keys are paths relative to root with forward slashes, so trees under different roots can be
// compared by name. Only regular files are entered; an empty folder leaves no trace.
std::map<std::string, Bytes> Tree(const fs::path& root) {
    std::map<std::string, Bytes> files;
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file()) files[fs::relative(e.path(), root).generic_string()] = ReadAll(e.path());
    return files;
}

class DataGenerator : public ::testing::Test {
protected:
    velmora_test::TempFolder temp_{"velmora-datagen"};
    // Refers into temp_, which must therefore stay declared before it.
    const fs::path& dir = temp_.path;
};

TEST_F(DataGenerator, TwoRunsGiveIdenticalBytes) {
    ASSERT_EQ(RunGenerator("\"" + (dir / "a").string() + "\""), 0);
    ASSERT_EQ(RunGenerator("\"" + (dir / "b").string() + "\""), 0);
    const auto a = Tree(dir / "a"), b = Tree(dir / "b");
    EXPECT_EQ(a.size(), 8u + 1u + 11u + 5u + 1u + 3u);  // pictures, table, sounds, stages, settings, icons
    // Equal counts, together with every name of a being found in b, prove that both trees hold the
    // same set of names.
    ASSERT_EQ(a.size(), b.size());
    for (const auto& [name, bytes] : a) {
        ASSERT_TRUE(b.count(name)) << name;
        EXPECT_TRUE(bytes == b.at(name)) << name << " differs between runs";
    }
    // Tree does not list folders, so this one needs its own check.
    EXPECT_TRUE(fs::is_directory(dir / "a" / "user_data"));
    const Bytes setting = a.at("Setting.ini");
    EXPECT_EQ(std::string(setting.begin(), setting.end()), "Display=0\n");
}

TEST_F(DataGenerator, LeavesThePlayersRecordSettingAndOtherFilesAlone) {
    fs::create_directories(dir / "user_data");
    // The literal is streamed as a C string and ends at its first zero, so the file holds the
    // single byte 7, as expected below. The temporary stream closes at the end of the statement,
    // before the generator runs.
    std::ofstream(dir / "user_data" / "Record.dat", std::ios::binary) << "\x07\0\0\0";
    std::ofstream(dir / "notes.txt") << "mine";
    SettingFile{"1"}.WriteTo(dir);  // the player chose 640x480
    ASSERT_EQ(RunGenerator("\"" + dir.string() + "\""), 0);
    EXPECT_EQ(ReadAll(dir / "user_data" / "Record.dat"), (Bytes{7}));
    EXPECT_EQ(ReadAll(dir / "notes.txt"), (Bytes{'m', 'i', 'n', 'e'}));
    // A fresh folder gets Display=0, so a 1 here shows that the existing setting was not replaced.
    const Bytes setting = ReadAll(dir / "Setting.ini");
    EXPECT_EQ(std::string(setting.begin(), setting.end()), "Display=1\n");
}

TEST_F(DataGenerator, BrokenStageMapStopsItBeforeWriting) {
    const fs::path stages = dir / "stages";
    fs::create_directories(stages);
    const std::string good = "name: Test\nsize: 32 32\nmap:\n";
    std::string rows, walls;
    // Each row is 33 characters with its newline. Both maps have the right shape; they differ only
    // in being all open or all wall.
    for (int r = 0; r < 32; ++r) {
        rows += std::string(32, '.') + "\n";
        walls += std::string(32, '#') + "\n";
    }
    struct Case {
        const char* what;
        std::string text;
    };
    // The short row loses two tiles from the last line, leaving 30. The unknown tile replaces the
    // first one, so that row keeps its width of 32.
    const Case cases[] = {
        {"width not a power of two", "name: T\nsize: 24 32\nmap:\n" + rows},
        {"short row", good + rows.substr(0, rows.size() - 3) + "\n"},
        {"unknown tile", good + "?" + rows.substr(1)},
        {"world too small", "name: T\nsize: 16 16\nmap:\n" + rows.substr(0, 16 * 33)},
        {"too few open tiles", good + walls},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Rewriting all five files undoes the previous case, so stage 3 is the only broken map.
        // Two good maps come before it: a generator that wrote while it read would leave an output
        // folder behind.
        for (int n = 1; n <= 5; ++n) std::ofstream(stages / ("stage" + std::to_string(n) + ".txt")) << good + rows;
        std::ofstream(stages / "stage3.txt") << c.text;
        const fs::path out = dir / "out";
        EXPECT_NE(RunGenerator("\"" + out.string() + "\" --stages \"" + stages.string() + "\""), 0);
        EXPECT_FALSE(fs::exists(out)) << "wrote data from a broken map";
    }
    // and the same folder of good maps works
    for (int n = 1; n <= 5; ++n) std::ofstream(stages / ("stage" + std::to_string(n) + ".txt")) << good + rows;
    // Success here shows that the refusals above came from the map texts and not from the folder
    // or the command line.
    EXPECT_EQ(RunGenerator("\"" + (dir / "out").string() + "\" --stages \"" + stages.string() + "\""), 0);
}

}  // namespace
