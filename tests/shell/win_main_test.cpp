// The whole program on the memory device: a normal close, standing still while inactive, and every way
// start-up can fail.
#include <gtest/gtest.h>

#include <functional>

#include "shell/game_dir.h"

namespace {

using velmora_test::GameFolder;

struct LoopScript {
    int frames = 0;
    int closeAfter = 1;     // Escape after this many shown frames
    int deactivateAt = 0;   // focus lost after this many shown frames (0: never)
    int idleCalls = 0;
    int framesAtIdle = -1;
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
    const char* lastText;  // the last failure text handed to the debug channel; nullptr: none
};

TEST_F(Program, FailedStartUpReleasesEverythingAndReturnsNonZero) {
    const StartFailure cases[] = {
        {"no window", [](const GameFolder&) { HeadlessFailAt(FAULT_WINDOW, 1); }, nullptr},
        {"no display object", [](const GameFolder&) { HeadlessFailAt(FAULT_DISP_CREATE, 1); }, "CREATEEX_ERR"},
        {"no display mode", [](const GameFolder&) { HeadlessOfferModes(false, false); }, "SETDISPLAYMODE_ERR"},
        {"no palette object", [](const GameFolder&) { HeadlessFailAt(FAULT_DISP_PALETTE, 1); }, "CREATEPALETTE_ERR"},
        {"no letter sheet",
         [](const GameFolder& f) { std::filesystem::remove(f / "bmp/文字.bmp"); }, "LOADIMAGE_ERR"},
        {"no palette bitmap",
         [](const GameFolder& f) { std::filesystem::remove(f / "bmp/アクセサリ.bmp"); },
         "DDLoadPaletteFromFile失敗"},
        {"no translucency table",
         [](const GameFolder& f) { std::filesystem::remove(f / "bmp/新半透明パレット.dat"); },
         "LoadHalfBlendTable失敗"},
        {"no sound device", [](const GameFolder&) { HeadlessFailAt(FAULT_SND_CREATE, 1); }, "DS_Init失敗！"},
        {"no primary sound buffer", [](const GameFolder&) { HeadlessFailAt(FAULT_SND_PRIMARY, 1); }, "DS_Init失敗！"},
        {"the first sound fails", [](const GameFolder&) { HeadlessFailAt(FAULT_SND_BUFFER, 1); },
         "DSCreateBufferGroup失敗！"},
        {"a duplicate fails", [](const GameFolder&) { HeadlessFailAt(FAULT_SND_DUPLICATE, 2); },
         "DSCreateBufferGroup失敗！"},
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
        ExpectAllReleased();
    }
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
