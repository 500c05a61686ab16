// The whole program on the memory device: a normal close, standing still while inactive, and every way
// start-up can fail.
#include <gtest/gtest.h>

#include <functional>

#include "platform/report.h"
#include "support/game_dir.h"

namespace {

using velmora_test::GameFolder;

struct LoopScript {
    int frames = 0;
    int closeAfter = 1;    // Escape after this many shown frames
    int deactivateAt = 0;  // focus lost after this many shown frames (0: never)
    int idleCalls = 0;
    int framesAtIdle = -1;
    bool tapZ = false;  // Z pressed and released in turn, every few frames
};

void OnFrame(void* context) {
    auto* script = static_cast<LoopScript*>(context);
    script->frames += 1;
    if (script->frames == script->deactivateAt) {
        WinPostMessage(MSG_ACTIVATEAPP, 0, 0);
    }
    if (script->frames == script->closeAfter) {
        WinPostMessage(MSG_KEYDOWN, KEY_ESCAPE, 0);
    }
    if (script->tapZ) {
        HeadlessSetKey(KEY_Z, script->frames / 5 % 2 == 1);
    }
}

void OnIdle(void* context) {
    auto* script = static_cast<LoopScript*>(context);
    script->idleCalls += 1;
    script->framesAtIdle = script->frames;
    WinPostMessage(MSG_ACTIVATEAPP, 0, 1);
}

class Program : public ::testing::Test {
protected:
    void SetUp() override {
        VELMORA_REQUIRE_GAME_DATA();
        velmora_test::ResetGlobals();
    }
    void TearDown() override {
        velmora_test::ReleaseEverything();
        velmora_test::ResetGlobals();
    }

    int Run(LoopScript* script) {
        HeadlessSetFrameHook(OnFrame, script);
        HeadlessSetIdleHook(OnIdle, script);
        return WinMain();
    }

    static void ExpectAllReleased() {
        EXPECT_EQ(DDObject, nullptr);
        EXPECT_EQ(DisplayPalette, nullptr);
        EXPECT_EQ(PrimarySurface.surface, nullptr);
        for (int slot = 0; slot < BITMAP_SLOTS; ++slot) {
            EXPECT_EQ(BitmapSurfaces[slot].surface, nullptr) << "slot " << slot;
        }
        EXPECT_EQ(DSObject, nullptr);
        EXPECT_EQ(DSPrimaryBuffer, nullptr);
        for (int id = 0; id < SOUND_COUNT; ++id) {
            EXPECT_EQ(SoundGroups[id].buffers, nullptr) << "sound " << id;
        }
        // The display object had nothing left hanging on it, and no failure reached the player.
        EXPECT_TRUE(HeadlessMessageBoxes().empty());
    }
};

TEST_F(Program, EscapeEndsANormalRunWithStatusZero) {
    GameFolder folder(true);
    LoopScript script;
    script.closeAfter = 3;
    EXPECT_EQ(Run(&script), 0);
    EXPECT_EQ(script.frames, 3);
    EXPECT_TRUE(AppRunning);
    EXPECT_EQ(SceneNo, 0);
    EXPECT_FALSE(std::filesystem::exists(folder.RecordFile())) << "closing never writes the record";
    ExpectAllReleased();
}

TEST_F(Program, NoFrameRunsWhileAnotherApplicationIsInFront) {
    GameFolder folder(true);
    LoopScript script;
    script.deactivateAt = 2;
    script.closeAfter = 4;
    EXPECT_EQ(Run(&script), 0);
    EXPECT_EQ(script.idleCalls, 1);
    EXPECT_EQ(script.framesAtIdle, 2);
    EXPECT_EQ(script.frames, 4);
    ExpectAllReleased();
}

struct StartFailure {
    const char* name;
    std::function<void(const GameFolder&)> arrange;
    const char* lastText;    // the last failure text handed to the debug channel; nullptr: none
    const char* plainWords;  // what the player is told, after "Velmora could not start: "
};

// A folder of links to every generated file of `part`, in place of the link to the whole folder, so a
// test can take one file away or put another in its place.
void UnlinkFolder(const GameFolder& folder, const char* part) {
    const std::filesystem::path place = folder / part;
    const std::filesystem::path source = velmora_test::GeneratedGameDir() / part;
    std::filesystem::remove_all(place);
    std::filesystem::create_directory(place);
    for (const auto& entry : std::filesystem::directory_iterator(source)) {
        velmora_test::LinkOrCopy(entry.path(), place / entry.path().filename());
    }
}

TEST_F(Program, FailedStartUpReleasesEverythingAndReturnsNonZero) {
    const StartFailure cases[] = {
        {"no window", [](const GameFolder&) { HeadlessFailAt(FAULT_WINDOW, 1); }, nullptr, "no window could be opened"},
        {"no display object", [](const GameFolder&) { HeadlessFailAt(FAULT_DISP_CREATE, 1); }, "CREATEEX_ERR",
         "the display could not be set up"},
        {"no display mode", [](const GameFolder&) { HeadlessOfferModes(false, false); }, "SETDISPLAYMODE_ERR",
         "the display could not be set up"},
        {"no palette object", [](const GameFolder&) { HeadlessFailAt(FAULT_DISP_PALETTE, 1); }, "CREATEPALETTE_ERR",
         "the display could not be set up"},
        {"no letter sheet", [](const GameFolder& f) { std::filesystem::remove(f / "bmp/文字.bmp"); }, "LOADIMAGE_ERR",
         "its data file bmp/文字.bmp is missing from "},
        {"a letter sheet that is no bitmap",
         [](const GameFolder& f) {
             std::filesystem::remove(f / "bmp/文字.bmp");
             velmora_test::WriteText(f / "bmp/文字.bmp", "BM but nothing more");
         },
         "LOADIMAGE_ERR", "its data file bmp/文字.bmp in "},
        {"no palette bitmap", [](const GameFolder& f) { std::filesystem::remove(f / "bmp/アクセサリ.bmp"); },
         "DDLoadPaletteFromFile失敗", "its data file bmp/アクセサリ.bmp is missing from "},
        {"no translucency table", [](const GameFolder& f) { std::filesystem::remove(f / "bmp/新半透明パレット.dat"); },
         "LoadHalfBlendTable失敗", "its data file bmp/新半透明パレット.dat is missing from "},
        {"a folder in place of the translucency table",
         [](const GameFolder& f) {
             std::filesystem::remove(f / "bmp/新半透明パレット.dat");
             std::filesystem::create_directory(f / "bmp/新半透明パレット.dat");
         },
         "LoadHalfBlendTable失敗", "its data file bmp/新半透明パレット.dat in "},
        {"no sound device", [](const GameFolder&) { HeadlessFailAt(FAULT_SND_CREATE, 1); }, "DS_Init失敗！",
         "the sound output could not be set up"},
        {"no primary sound buffer", [](const GameFolder&) { HeadlessFailAt(FAULT_SND_PRIMARY, 1); }, "DS_Init失敗！",
         "the sound output could not be set up"},
        {"a sound the device refuses", [](const GameFolder&) { HeadlessFailAt(FAULT_SND_BUFFER, 1); },
         "DSCreateBufferGroup失敗！", "its data file wave/"},
        {"a duplicate fails", [](const GameFolder&) { HeadlessFailAt(FAULT_SND_DUPLICATE, 2); },
         "DSCreateBufferGroup失敗！", "its data file wave/"},
        {"a sound file that is no sound",
         [](const GameFolder& f) {
             UnlinkFolder(f, "wave");
             const std::filesystem::path first = *std::filesystem::directory_iterator(f / "wave");
             std::filesystem::remove(first);
             velmora_test::WriteText(first, "RIFF");
         },
         "DSCreateBufferGroup失敗！", "its data file wave/"},
    };
    for (const StartFailure& c : cases) {
        SCOPED_TRACE(c.name);
        velmora_test::ResetGlobals();
        GameFolder folder(true);
        c.arrange(folder);
        LoopScript script;
        EXPECT_NE(Run(&script), 0);
        EXPECT_EQ(script.frames, 0);
        EXPECT_FALSE(AppRunning);
        const std::vector<std::string>& lines = HeadlessDebugLines();
        if (c.lastText == nullptr) {
            EXPECT_TRUE(lines.empty());
        } else {
            ASSERT_FALSE(lines.empty());
            EXPECT_EQ(lines.back(), c.lastText);
        }
        // The player's line names what failed and, for a file, the folder it was looked for in.
        const std::string plain = ReportExplain();
        EXPECT_EQ(plain.rfind(std::string("Velmora could not start: ") + c.plainWords, 0), 0u) << plain;
        if (std::string(c.plainWords).find("data file") != std::string::npos) {
            EXPECT_NE(plain.find(folder.temp.path.string()), std::string::npos) << plain;
        }
        ExpectAllReleased();
    }
}

TEST_F(Program, AStageThatCannotBeReadStopsAStartedGameInPlainWords) {
    GameFolder folder(true);
    UnlinkFolder(folder, "data");
    std::filesystem::remove(folder / "data/ステージ１.bgd");
    LoopScript script;
    script.tapZ = true;        // start a game from the title
    script.closeAfter = 2000;  // far beyond the title's fades
    EXPECT_EQ(Run(&script), 1);
    EXPECT_GT(script.frames, 0);
    EXPECT_LT(script.frames, script.closeAfter);
    const std::string plain = ReportExplain();
    EXPECT_EQ(plain.rfind(
                  "Velmora stopped: its data file data/ステージ１.bgd is missing from " + folder.temp.path.string(), 0),
              0u)
        << plain;
    ExpectAllReleased();
}

TEST_F(Program, EveryFailurePointOfStartUpEndsCleanly) {
    // How many fault checks a run to the first frame makes, then each of them failing in turn.
    int checks = 0;
    {
        GameFolder folder(true);
        LoopScript script;
        ASSERT_EQ(Run(&script), 0);
        checks = HeadlessFaultChecks();
    }
    ASSERT_GT(checks, 10);
    int failedRuns = 0;
    for (int n = 1; n <= checks; ++n) {
        SCOPED_TRACE(n);
        velmora_test::ResetGlobals();
        GameFolder folder(true);
        HeadlessFailAnyAt(n);
        LoopScript script;
        const int status = Run(&script);
        // Some failures are absorbed (a surface falls back to system memory, the settings file is
        // optional); the rest end the program with a non-zero status and a text on the debug channel.
        if (status != 0) {
            failedRuns += 1;
            EXPECT_EQ(status, 1);
            if (n > 1) {
                EXPECT_FALSE(HeadlessDebugLines().empty()) << "a failure after the window leaves its text";
            }
        } else {
            EXPECT_EQ(script.frames, 1);
        }
        ExpectAllReleased();
    }
    EXPECT_GT(failedRuns, 0);
}

}  // namespace
