// The window's own parts: full screen at start, the cursor's display count, the built-in icon, and the
// X server's errors.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>
#include "platform/report.h"
#include "platform/sdl/sdl_wm.h"
#include "sdl_fixture.h"
#include "support/command_output.h"
#include "support/temp_folder.h"
#include "x11_window.h"

namespace {

// The game starts covering the whole screen. Full screen is asked of the window manager only where one
// runs: on a bare server nobody would carry the request out, and SDL would wait for an answer.
TEST_F(SdlWindowTest, StartsCoveringTheScreen) {
    const char* manager = std::getenv("VELMORA_TEST_WINDOW_MANAGER");
    const bool managed = manager != nullptr && *manager != 0;
    EXPECT_EQ(SdlWindowManagerRuns(SdlMainWindow), managed);
    EXPECT_TRUE(SdlFullscreen());
    EXPECT_EQ((SDL_GetWindowFlags(SdlMainWindow) & SDL_WINDOW_FULLSCREEN) != 0, managed);
    int x = -1;
    int y = -1;
    int w = 0;
    int h = 0;
    SDL_GetWindowPosition(SdlMainWindow, &x, &y);
    SDL_GetWindowSize(SdlMainWindow, &w, &h);
    EXPECT_EQ((std::vector<int>{x, y, w, h}), (std::vector<int>{0, 0, 1280, 1024})) << "x, y, width, height";
}

TEST_F(SdlWindowTest, CursorFollowsTheDisplayCount) {
    EXPECT_EQ(WinShowCursor(false), -1);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    EXPECT_EQ(WinShowCursor(false), -2);
    EXPECT_EQ(WinShowCursor(true), -1);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE) << "hidden while the count is below 0";
    EXPECT_EQ(WinShowCursor(true), 0);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
}

// What xprop prints about the window, with the given options; empty when it cannot be asked.
std::string XProp(SDL_Window* window, const std::string& options) {
    const unsigned long id = X11WindowOf(window);
    if (id == 0) {
        return {};
    }
    const std::string command = "xprop -id " + std::to_string(id) + " " + options;
    return CommandOutput(command);
}

// The pause shows in the title bar, in UTF-8, and goes again on resume.
TEST_F(SdlWindowTest, TitleSaysWhenTheGameIsPaused) {
    if (std::system("command -v xprop >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "xprop is needed to read the title back";
    }
    DevWindowSetTitle("Velmora \u2014 paused");
    EXPECT_NE(XProp(SdlMainWindow, "_NET_WM_NAME").find("= \"Velmora \u2014 paused\""), std::string::npos);
    DevWindowSetTitle("Velmora");
    EXPECT_NE(XProp(SdlMainWindow, "_NET_WM_NAME").find("= \"Velmora\""), std::string::npos);
}

// The X server holds the window's icon as a list of numbers: width, height, then one ARGB value a pixel.
std::vector<uint32_t> IconProperty(SDL_Window* window) {
    const std::string text = XProp(window, "-notype -f _NET_WM_ICON 32c '=$0+\\n' _NET_WM_ICON");
    std::vector<uint32_t> values;
    const size_t equals = text.find('=');
    if (equals == std::string::npos) {
        return values;
    }
    std::istringstream in(text.substr(equals + 1));
    std::string item;
    while (std::getline(in, item, ',')) {
        values.push_back(static_cast<uint32_t>(std::stoul(item)));
    }
    return values;
}

// The window's icon is the generated icon, built into the program, with index 0 transparent.
TEST(SdlWindowIcon, TheWindowsIconIsTheGeneratedIcon) {
    if (std::system("command -v xprop >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "xprop is needed to read the icon back";
    }
    velmora_test::WorkingFolder folder("velmora-sdl-icon-set", false);  // no icon file anywhere near
    SDL_Surface* bmp = SDL_LoadBMP(VELMORA_GAME_DIR "/icon/velmora.bmp");
    ASSERT_NE(bmp, nullptr) << SDL_GetError();
    ASSERT_EQ(bmp->format->BytesPerPixel, 1) << "the icon is an 8-bit picture";

    ASSERT_TRUE(DevWindowCreate("Velmora", 320, 240));
    const std::vector<uint32_t> icon = IconProperty(SdlMainWindow);
    DevWindowDestroy();
    ASSERT_EQ(icon.size(), 2u + static_cast<size_t>(bmp->w) * bmp->h) << "no icon of the picture's size";
    EXPECT_EQ(icon[0], static_cast<uint32_t>(bmp->w));
    EXPECT_EQ(icon[1], static_cast<uint32_t>(bmp->h));
    int wrong = 0;
    int clear = 0;
    for (int y = 0; y < bmp->h; ++y) {
        for (int x = 0; x < bmp->w; ++x) {
            const uint8_t index = static_cast<const uint8_t*>(bmp->pixels)[y * bmp->pitch + x];
            const SDL_Color c = bmp->format->palette->colors[index];
            const uint32_t want =
                index == 0 ? 0u
                           : 0xFF000000u | (static_cast<uint32_t>(c.r) << 16) | (static_cast<uint32_t>(c.g) << 8) | c.b;
            const uint32_t got = icon[2 + static_cast<size_t>(y) * bmp->w + x];
            clear += index == 0 ? 1 : 0;
            // Transparent pixels may keep any colour; only their alpha counts.
            if ((index == 0 ? got >> 24 : got) != want && ++wrong <= 5) {
                ADD_FAILURE() << "icon pixel (" << x << "," << y << ") is " << std::hex << got << ", not " << want;
            }
        }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(clear, 0) << "the icon has a transparent surround";
    SDL_FreeSurface(bmp);
}

// The icon is part of the program: whatever stands in the data folder's icon/velmora.bmp (a picture
// whose header claims 20000 x 20000 pixels, another picture, a pipe, a folder), the window comes up at
// once with the same icon.
TEST(SdlWindowIcon, NoFileInTheFolderCanChangeOrHoldIt) {
    namespace fs = std::filesystem;
    if (std::system("command -v xprop >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "xprop is needed to read the icon back";
    }
    velmora_test::WorkingFolder folder("velmora-sdl-icon", false);
    ASSERT_TRUE(DevWindowCreate("Velmora", 320, 240));
    const std::vector<uint32_t> builtIn = IconProperty(SdlMainWindow);
    DevWindowDestroy();
    ASSERT_GT(builtIn.size(), 2u);

    // A small picture of its own, and the same with the header's size made huge.
    SDL_Surface* small = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 8, SDL_PIXELFORMAT_INDEX8);
    ASSERT_NE(small, nullptr);
    SDL_FillRect(small, nullptr, 7);
    ASSERT_EQ(SDL_SaveBMP(small, "small.bmp"), 0) << SDL_GetError();
    SDL_FreeSurface(small);
    std::string lying;
    {
        std::ifstream in("small.bmp", std::ios::binary);
        lying.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_GT(lying.size(), 26u);
    for (const size_t field : {size_t(18), size_t(22)}) {  // the width and the height
        const uint32_t huge = 20000;
        std::memcpy(&lying[field], &huge, 4);
    }
    struct Case {
        const char* what;
        void (*make)(const std::string& lying);
    };
    const Case cases[] = {
        {"a header that lies",
         [](const std::string& bytes) { std::ofstream("icon/velmora.bmp", std::ios::binary) << bytes; }},
        {"another picture", [](const std::string&) { fs::copy_file("small.bmp", "icon/velmora.bmp"); }},
        {"a pipe without a writer", [](const std::string&) { ASSERT_EQ(::mkfifo("icon/velmora.bmp", 0644), 0); }},
        {"a folder", [](const std::string&) { fs::create_directory("icon/velmora.bmp"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all("icon");
        fs::create_directory("icon");
        c.make(lying);
        ASSERT_TRUE(DevWindowCreate("Velmora", 320, 240));
        EXPECT_EQ(IconProperty(SdlMainWindow), builtIn);
        DevWindowDestroy();
    }
    EXPECT_EQ(SDL_WasInit(0), 0u);
}

// Xlib's own answer to an error of the X server ends the process; here it stops the game, and the
// failure's report says what the server refused, whatever the game does while it stops.
TEST_F(SdlWindowTest, AnXErrorStopsTheGameWithOurOwnReport) {
    ASSERT_TRUE(X11ProvokeError(SdlMainWindow));
    std::vector<WinMessage> quits = OfKind(Drain(), MSG_QUIT);
    ASSERT_EQ(quits.size(), 1u);
    EXPECT_EQ(quits[0].flag, 1) << "the exit status of a failure";
    const std::string said = ReportExplain();
    EXPECT_NE(said.find("its display refused a request of the game's window (BadWindow"), std::string::npos) << said;
    EXPECT_NE(said.find("X_MapWindow"), std::string::npos) << said;
    ReportNote(REPORT_FILE_OPENED, "bmp/x.bmp");
    EXPECT_EQ(ReportExplain(), said);
    EXPECT_TRUE(OfKind(Drain(), MSG_QUIT).empty()) << "one error, one stop";
    ReportClear();
}

}  // namespace
