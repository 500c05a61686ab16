// The port's own files in user_data/, from a hostile folder: what the port reads (the record the flight
// recorder notes, the options and the older scaling choice) refused without waiting when it is not a
// plain file, and taken as missing or damaged; what it writes (the flight recorder's file, the options,
// F12's screenshots) made new beside its place and put there, never through a link, never over a file
// the player may not write or over something that is not a file.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "platform/headless/headless.h"
#include "platform/host/host.h"
#include "platform/port/options.h"
#include "platform/port/port.h"
#include "platform/port/recorder.h"
#include "platform/port/scaling.h"
#include "platform/port/screenshot.h"
#include "platform/port/script.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class PortFiles : public ::testing::Test {
protected:
    void SetUp() override { HeadlessReset(); }
    void TearDown() override { HeadlessReset(); }
    velmora_test::WorkingFolder folder_{"velmora-port-files"};
    velmora_test::TempFolder outside_{"velmora-port-files-outside"};
};

// A short run of the flight recorder, as the program's entry asks for one.
void RecordARun() {
    RecorderEnable(true);
    RecorderStart();
    RecorderClock(7);
    for (int i = 0; i < 3; ++i) {
        RecorderKey(KEY_LEFT, true);
        RecorderFrameEnd();
    }
    RecorderStop();
    RecorderEnable(false);
}

#ifndef _WIN32
// What may stand where the port reads a file: each is taken as missing or damaged, and never waited on.
TEST_F(PortFiles, WhatThePortReadsIsRefusedUnlessPlainAndNeverWaitedOn) {
    struct Odd {
        const char* what;
        void (*make)(const fs::path& at);
    };
    const Odd odds[] = {
        {"a pipe without a writer", [](const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0644), 0); }},
        {"a link to /dev/zero", [](const fs::path& at) { fs::create_symlink("/dev/zero", at); }},
        {"a folder", [](const fs::path& at) { fs::create_directory(at); }},
        {"a file of a megabyte",
         [](const fs::path& at) {
             std::ofstream{at};
             fs::resize_file(at, 1 << 20);
         }},
    };
    for (const Odd& odd : odds) {
        SCOPED_TRACE(odd.what);
        // The record the run began with is noted only when it is one: else a replay takes the player's.
        fs::remove_all("user_data");
        fs::create_directory("user_data");
        odd.make("user_data/Record.dat");
        RecordARun();
        ReplayScript script;
        std::string error;
        ASSERT_TRUE(LoadScript("user_data/last-run.replay", &script, &error)) << error;
        EXPECT_FALSE(script.hasStartRecord);
        EXPECT_EQ(script.totalFrames, 3u);

        // The options, and the older scaling choice read where there are no options yet.
        for (const char* file : {"user_data/options.ini", "user_data/scaling.txt"}) {
            odd.make(file);
            ScalingSet(true);
            testing::internal::CaptureStderr();
            OptionsLoad();
            testing::internal::GetCapturedStderr();
            EXPECT_FALSE(ScalingWhole()) << file << ": the default, the picture filling the screen";
            fs::remove_all(file);
        }
    }
}
#endif

// Every way the port writes a file of its own, tried where each odd thing stands in its place.
TEST_F(PortFiles, WhatThePortWritesIsMadeBesideItsPlaceAndNeverThroughALink) {
    struct Writer {
        const char* file;
        void (*write)();
    };
    const Writer writers[] = {
        {"user_data/last-run.replay", RecordARun},
        {"user_data/options.ini", [] { PortKeyDown(RAW_F10, false, 0); }},
    };
    enum Odd { LINK, READ_ONLY, FOLDER };
    struct Case {
        Odd odd;
        const char* what;
        bool written;  // the file takes its place; else what stood there stays as it was
    };
    const Case cases[] = {
#ifndef _WIN32
        {LINK, "a link to a file elsewhere", true},
        {READ_ONLY, "a file the player may not write", false},
#endif
        {FOLDER, "a folder", false},
    };
    const fs::path target = outside_.path / "target";
    for (const Writer& writer : writers) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(writer.file) + ", " + c.what);
            std::ofstream(target) << "not the port's";
            fs::remove_all(writer.file);
            switch (c.odd) {
            case LINK: fs::create_symlink(target, writer.file); break;
            case READ_ONLY:
                std::ofstream(writer.file) << "kept";
                fs::permissions(writer.file, fs::perms(0444));
                break;
            case FOLDER: fs::create_directory(writer.file); break;
            }
            writer.write();
            EXPECT_EQ(ReadAll(target), "not the port's") << "written through the link";
            const fs::file_status now = fs::symlink_status(writer.file);
            if (c.written) {
                EXPECT_TRUE(fs::is_regular_file(now));
                EXPECT_NE(ReadAll(writer.file), "");
            } else if (c.odd == READ_ONLY) {
                EXPECT_EQ(ReadAll(writer.file), "kept");
                EXPECT_EQ(now.permissions() & fs::perms::all, fs::perms(0444));
            } else {
                EXPECT_TRUE(fs::is_directory(now));
            }
            // Nothing is left beside it: no temporary file stays.
            std::vector<std::string> names;
            for (const auto& entry : fs::directory_iterator("user_data")) {
                names.push_back(entry.path().filename().string());
            }
            EXPECT_EQ(names, std::vector<std::string>{fs::path(writer.file).filename().string()});
            fs::permissions(writer.file, fs::perms::owner_all, fs::perm_options::add);
            fs::remove_all(writer.file);
        }
    }
}

#ifndef _WIN32
// F12 never replaces anything: a link where the shot would go keeps its place, and what it leads to.
TEST_F(PortFiles, AScreenshotNeverReplacesALinkInItsPlace) {
    std::vector<uint8_t> pixels(320 * 240, 5);
    PalEntry palette[256] = {};
    PortPresent(pixels.data(), 320, 240, 320, palette, true);
    fs::create_directory("user_data/screenshots");
    const fs::path target = outside_.path / "target";
    std::ofstream(target) << "not a screenshot";
    // Links under the names of this second and the next: whichever the shot falls in is taken.
    const std::time_t now = std::time(nullptr);
    for (std::time_t t = now; t <= now + 1; ++t) {
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&t));
        fs::create_symlink(target, std::string("user_data/screenshots/velmora-") + stamp + ".png");
    }
    std::string saved;
    ASSERT_TRUE(ScreenshotSave(&saved));
    EXPECT_EQ(ReadAll(target), "not a screenshot");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(saved))) << saved;
    EXPECT_EQ(ReadAll(saved).substr(0, 4), "\x89PNG");
    int links = 0;
    int files = 0;
    for (const auto& entry : fs::directory_iterator("user_data/screenshots")) {
        (fs::is_symlink(entry.symlink_status()) ? links : files) += 1;
    }
    EXPECT_EQ(links, 2);
    EXPECT_EQ(files, 1) << "no temporary file stays";
}
#endif

}  // namespace
