// F12 saves the shown picture, the 320x240 logical screen through its palette, as a PNG in
// user_data/screenshots/, under a time-stamped name that never replaces another file. The PNG is read
// back by independent tools: a strict check of its checksums and ImageMagick for its colours.
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>
#include "sdl_fixture.h"
#include "support/command_output.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> Screenshots() {
    std::vector<fs::path> files;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("user_data/screenshots", error)) {
        files.push_back(entry.path());
    }
    return files;
}

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class ScreenshotTest : public SdlWindowTest {
protected:
    ScreenshotTest() : folder_("velmora-sdl-screenshot") {}

    // A 320x240 picture shown in the mode of the given width: the 640x480 mode doubles each pixel, as
    // the game's presentation does. Answers the logical picture's colours, row after row, as RGB bytes.
    std::string Show(int modeWidth) {
        const int scale = modeWidth / 320;
        const int width = 320 * scale;
        const int height = 240 * scale;
        const int pitch = width + 8;
        for (int i = 0; i < 256; ++i) {
            palette_[i] =
                PalEntry{static_cast<uint8_t>(i), static_cast<uint8_t>(i * 5), static_cast<uint8_t>(255 - i), 0};
        }
        std::vector<uint8_t> pixels(static_cast<size_t>(pitch) * height, 0);
        std::string rgb;
        for (int y = 0; y < 240; ++y) {
            for (int x = 0; x < 320; ++x) {
                const uint8_t index = static_cast<uint8_t>(x * 7 + y * 13 + (x * y) / 64);
                for (int dy = 0; dy < scale; ++dy) {
                    for (int dx = 0; dx < scale; ++dx) {
                        pixels[static_cast<size_t>(y * scale + dy) * pitch + x * scale + dx] = index;
                    }
                }
                rgb += static_cast<char>(palette_[index].red);
                rgb += static_cast<char>(palette_[index].green);
                rgb += static_cast<char>(palette_[index].blue);
            }
        }
        EXPECT_TRUE(DevDisplayOpen());
        EXPECT_TRUE(DevDisplayMode(width, height, 8));
        PortPresent(pixels.data(), width, height, pitch, palette_, true);
        return rgb;
    }

    // F12 pressed (or held, when repeat is set): it must never reach the game as a key.
    static void PressF12(uint8_t repeat = 0) {
        PushKey(SDL_SCANCODE_F12, KMOD_NONE, repeat);
        EXPECT_TRUE(OfKind(Drain(), MSG_KEYDOWN).empty()) << "F12 reached the game";
    }

    velmora_test::WorkingFolder folder_;
    PalEntry palette_[256];
};

class ScreenshotModes : public ScreenshotTest, public ::testing::WithParamInterface<int> {};

TEST_P(ScreenshotModes, F12SavesTheLogicalPictureAsPng) {
    if (std::system("command -v python3 >/dev/null && command -v convert >/dev/null") != 0) {
        GTEST_SKIP() << "python3 and ImageMagick are needed to read the PNG back";
    }
    const std::string want = Show(GetParam());
    PressF12();
    const std::vector<fs::path> files = Screenshots();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_TRUE(std::regex_match(files[0].filename().string(), std::regex(R"(velmora-\d{8}-\d{6}\.png)"))) << files[0];

    std::string out;
    ASSERT_TRUE(RunCommand("python3 '" VELMORA_TEST_DIR "/png_check.py' '" + files[0].string() + "'", &out)) << out;
    EXPECT_EQ(out, "320 240 3\n") << "an indexed 320x240 picture";
    ASSERT_TRUE(RunCommand("convert '" + files[0].string() + "' rgb:-", &out));
    ASSERT_EQ(out.size(), want.size());
    size_t wrong = 0;
    for (size_t i = 0; i < want.size(); i += 3) {
        if (out.compare(i, 3, want, i, 3) != 0 && ++wrong <= 5) {
            ADD_FAILURE() << "pixel (" << i / 3 % 320 << "," << i / 3 / 320 << ") has the wrong colour";
        }
    }
    EXPECT_EQ(wrong, 0u);
}

INSTANTIATE_TEST_SUITE_P(Modes, ScreenshotModes, ::testing::Values(320, 640),
                         [](const ::testing::TestParamInfo<int>& info) { return std::to_string(info.param); });

TEST_F(ScreenshotTest, NeverReplacesAFile) {
    Show(320);
    // Files already named for this second and the next: whichever the shot falls in, the name is taken.
    fs::create_directories("user_data/screenshots");
    const std::time_t now = std::time(nullptr);
    std::set<std::string> taken;
    for (std::time_t t = now; t <= now + 1; ++t) {
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&t));
        const std::string name = std::string("user_data/screenshots/velmora-") + stamp + ".png";
        std::ofstream(name) << "not to be replaced";
        taken.insert(fs::path(name).filename().string());
    }

    PressF12();
    PressF12();
    PressF12(1);  // a held F12 takes no more shots
    const std::vector<fs::path> files = Screenshots();
    EXPECT_EQ(files.size(), taken.size() + 2);
    std::set<std::string> names;
    for (const fs::path& file : files) {
        names.insert(file.filename().string());
        if (taken.count(file.filename().string()) != 0) {
            EXPECT_EQ(ReadAll(file), "not to be replaced") << file;
        } else {
            EXPECT_TRUE(std::regex_match(file.filename().string(), std::regex(R"(velmora-\d{8}-\d{6}-\d+\.png)")))
                << file << ": a taken name gets a number";
            EXPECT_EQ(ReadAll(file).substr(0, 4), "\x89PNG") << file;
        }
    }
    EXPECT_EQ(names.size(), files.size());
}

// A folder without user_data/ keeps no record; a screenshot must not make one appear. The shot goes to
// a folder of its own beside it, and standard error says where.
TEST_F(ScreenshotTest, WithoutUserDataTheShotGoesBesideItAndMakesNoUserData) {
    Show(320);
    velmora_test::WorkingFolder bare("velmora-sdl-screenshot-bare", false);
    ::testing::internal::CaptureStderr();
    PressF12();
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(fs::exists("user_data"));
    std::vector<fs::path> files;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("screenshots", error)) {
        files.push_back(entry.path());
    }
    ASSERT_EQ(files.size(), 1u) << said;
    EXPECT_EQ(ReadAll(files[0]).substr(0, 4), "\x89PNG");
    EXPECT_NE(said.find("screenshots/" + files[0].filename().string()), std::string::npos) << said;
}

TEST_F(ScreenshotTest, NothingShownYetSavesNothing) {
    PressF12();
    EXPECT_TRUE(Screenshots().empty());
}

}  // namespace
