// The run driver: sets the memory device up as the game's machine, feeds each frame's keys from the script
// and records what each shown frame left behind.
//
// The script is fed by the platform's replay engine (platform/port/playback.h), the same that plays a
// recording in the real game: as frame k is shown, the input of frame k + 1 is set (its held keys and
// joystick, and the key-downs that stand before it, which the game's window procedure receives before
// that frame runs). The device calls FrameHook right after; frame k's line is written there.
#include "replay/driver.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <memory>
#include <vector>

#include "platform/clock.h"
#include "platform/headless/headless.h"
#include "platform/host/host.h"
#include "platform/port/playback.h"
#include "platform/port/script.h"
#include "platform/report.h"
#include "platform/window.h"
#include "replay/apng.h"
#include "replay/screen.h"
#include "replay/trace.h"
#include "shell/shell.h"

namespace {

constexpr size_t TRACE_FLUSH_BYTES = 1 << 20;
// Frames a game may run on after the closing Escape before the tool closes it harder.
constexpr uint64_t CLOSE_GRACE_FRAMES = 100;
// Milliseconds from one frame's start to the next one's.
[[maybe_unused]] constexpr uint32_t FRAME_MS = 11;  // only the animated pictures use it

struct ReplayRun {
    const ReplayOptions* options;
    ReplayScript script;
    uint64_t lastFrame;  // the frame after which the window is closed
    uint64_t frame = 0;  // frames shown so far
    bool closing = false;
    uint64_t framesAfterClose = 0;
    bool failed = false;
    HostSafeFile trace;  // open while the trace is written
    std::string traceBuffer;
    TraceFrame record{};
    std::vector<uint8_t> screen = std::vector<uint8_t>(SCREEN_WIDTH * SCREEN_HEIGHT);
    std::vector<uint8_t> lastScreen = std::vector<uint8_t>(SCREEN_WIDTH * SCREEN_HEIGHT);
    uint64_t lastScreenHash = 0;
    bool haveLastScreen = false;
    HostSafeFile apngFile;  // open from the start, written at the end
#if VELMORA_APNG
    std::unique_ptr<ApngWriter> apng;
#endif
};

bool FlushTrace(ReplayRun* run) {
    if (!run->trace.open || run->traceBuffer.empty()) {
        return true;
    }
    const bool ok =
        HostSafeWrite(&run->trace, reinterpret_cast<const uint8_t*>(run->traceBuffer.data()), run->traceBuffer.size());
    run->traceBuffer.clear();
    if (!ok) {
        std::fprintf(stderr, "velmora-replay: cannot write the trace %s: %s\n", run->options->tracePath.c_str(),
                     HostLastError().c_str());
        HostSafeAbort(&run->trace);  // a trace cut short never takes the place of what stood there
    }
    return ok;
}

// Where an output goes, told apart by what the system says the file is rather than by its name: the
// file there now, or, for one not yet made, its folder and its name in it.
struct Place {
    bool exists = false;
    HostFileId file;
    bool folderKnown = false;
    HostFileId folder;
    std::string name;
};

Place PlaceOf(const std::string& path) {
    Place place;
    place.exists = HostFileIdentity(path, &place.file);
    if (!place.exists) {
        std::error_code ec;
        const std::filesystem::path absolute = std::filesystem::absolute(HostPath(path), ec);
        if (!ec) {
            place.folderKnown = HostFileIdentity(HostPathText(absolute.parent_path()), &place.folder);
            place.name = HostPathText(absolute.filename());
        }
    }
    return place;
}

bool SamePlace(const Place& a, const Place& b) {
    if (a.exists || b.exists) {
        return a.exists && b.exists && a.file == b.file;
    }
    return a.folderKnown && b.folderKnown && a.folder == b.folder && a.name == b.name;
}

// "frame-000123.bmp", the name of a picture --screens writes.
bool PictureName(const std::string& name) {
    constexpr std::string_view START = "frame-";
    constexpr std::string_view END = ".bmp";
    if (name.size() < START.size() + 6 + END.size() || !name.starts_with(START) || !name.ends_with(END)) {
        return false;
    }
    for (size_t i = START.size(); i < name.size() - END.size(); ++i) {
        if (name[i] < '0' || name[i] > '9') {
            return false;
        }
    }
    return true;
}

// Whether `path` is one of the pictures --screens DIR writes. The folder may not be made yet: then the
// names, made whole, decide.
bool InScreensFolder(const std::string& path, const std::string& screensDir) {
    std::error_code ec;
    const std::filesystem::path file = std::filesystem::absolute(HostPath(path), ec);
    if (ec || !PictureName(HostPathText(file.filename()))) {
        return false;
    }
    HostFileId folder;
    HostFileId screens;
    if (HostFileIdentity(screensDir, &screens)) {
        return HostFileIdentity(HostPathText(file.parent_path()), &folder) && folder == screens;
    }
    std::error_code ecA;
    std::error_code ecB;
    const std::filesystem::path a = std::filesystem::weakly_canonical(file.parent_path(), ecA);
    const std::filesystem::path b = std::filesystem::weakly_canonical(HostPath(screensDir), ecB);
    return !ecA && !ecB && a == b;
}

// False, with the reason, when an output would take the place of the script, of the other output, or a
// file the pictures take the place of is the script or an output.
bool CheckOutputPlaces(const ReplayOptions& options, std::string* error) {
    struct Named {
        const char* option;
        const std::string* path;
    };
    const Named files[] = {
        {"--input", &options.inputPath}, {"--trace", &options.tracePath}, {"--apng", &options.apngPath}};
    for (size_t i = 0; i < std::size(files); ++i) {
        if (files[i].path->empty()) {
            continue;
        }
        const Place here = PlaceOf(*files[i].path);
        for (size_t j = i + 1; j < std::size(files); ++j) {
            if (!files[j].path->empty() && SamePlace(here, PlaceOf(*files[j].path))) {
                *error = std::string(files[j].option) + " " + *files[j].path + " is the same file as " +
                         files[i].option + " " + *files[i].path + ": the one would take the place of the other";
                return false;
            }
        }
        if (!options.screensDir.empty() && InScreensFolder(*files[i].path, options.screensDir)) {
            *error = std::string(files[i].option) + " " + *files[i].path + " lies in --screens " + options.screensDir +
                     " with the name of a picture it writes";
            return false;
        }
    }
    return true;
}

// Closes the window the way the player's Escape does.
void Close(ReplayRun* run) {
    WinPostMessage(MSG_KEYDOWN, KEY_ESCAPE, 0);
    run->closing = true;
}

void RecordFrame(ReplayRun* run) {
    const ReplayOptions& options = *run->options;
    const bool traced = run->trace.open;
    const bool chosen = run->frame % options.every == 0 && run->frame >= options.from && run->frame <= options.to;
    const bool pictured = chosen && !options.screensDir.empty();
#if VELMORA_APNG
    const bool animated = chosen && run->apng != nullptr;
#else
    const bool animated = false;
#endif
    TraceFrame& record = run->record;
    record.sounds.clear();
    if (traced) {
        record.frame = run->frame;
        record.clock = ClockNow();
        CaptureGameState(&record);
        CaptureSounds(&record.sounds);
    }
    HeadlessClearSoundCalls();
    if (!traced && !pictured && !animated) {
        return;
    }

    const HeadlessFrame& shown = HeadlessLastFrame();
    ExtractScreen(shown.pixels.empty() ? nullptr : shown.pixels.data(), shown.width, shown.height, run->screen.data());
    if (traced) {
        // Many frames repeat the last picture (a still title, a pause); its hash is kept.
        if (!run->haveLastScreen || run->screen != run->lastScreen) {
            run->lastScreenHash = ScreenHash(run->screen.data());
            run->lastScreen.swap(run->screen);
            run->haveLastScreen = true;
        }
        record.screen = run->lastScreenHash;
        record.palette = PaletteHash(shown.palette);
        AppendTraceLine(&run->traceBuffer, record);
        if (run->traceBuffer.size() >= TRACE_FLUSH_BYTES && !FlushTrace(run)) {
            run->failed = true;
        }
    }
    const uint8_t* picture = traced ? run->lastScreen.data() : run->screen.data();
#if VELMORA_APNG
    if (animated && !run->apng->AddFrame(picture, shown.palette, uint32_t(options.every * FRAME_MS))) {
        std::fprintf(stderr, "velmora-replay: out of memory for the animated picture at frame %llu\n",
                     static_cast<unsigned long long>(run->frame));
        run->failed = true;
    }
#endif
    if (pictured) {
        char name[40];
        std::snprintf(name, sizeof name, "frame-%06llu.bmp", static_cast<unsigned long long>(run->frame));
        std::string error;
        if (!WriteScreenBmp(options.screensDir + "/" + name, picture, shown.palette, &error)) {
            std::fprintf(stderr, "velmora-replay: %s\n", error.c_str());
            run->failed = true;
        }
    }
}

#if VELMORA_APNG
// Writes the animated picture out and says what it holds.
bool FinishApng(ReplayRun* run) {
    const std::string& path = run->options->apngPath;
    const std::vector<uint8_t> file = run->apng->Finish();
    // A picture that is not whole never takes the place of what stood there.
    std::string why;
    bool ok = !file.empty() && HostSafeWrite(&run->apngFile, file.data(), file.size());
    if (ok) {
        ok = HostSafeCommit(&run->apngFile, &why);
    } else {
        HostSafeAbort(&run->apngFile);
    }
    if (file.empty()) {
        std::fprintf(stderr, "velmora-replay: %s: %s\n", path.c_str(),
                     run->apng->FrameCount() == 0 ? "no frame was chosen for the animated picture"
                                                  : "out of memory for the animated picture");
        return false;
    }
    if (!ok) {
        std::fprintf(stderr, "velmora-replay: cannot write the animated picture %s%s%s\n", path.c_str(),
                     why.empty() ? "" : ": ", why.c_str());
        return false;
    }
    std::printf("velmora-replay: %s: %zu frames, %s, %zu bytes\n", path.c_str(), run->apng->FrameCount(),
                run->apng->Indexed() ? "8-bit indexed colour" : "24-bit colour (more than 256 colours shown)",
                file.size());
    return true;
}
#endif

// Called by the memory device after each shown frame.
void FrameHook(void* context) {
    ReplayRun* run = static_cast<ReplayRun*>(context);
    if (run->closing) {
        // The program ran on after the close was queued; it gets no more input and no more lines. A
        // game that does not close on Escape is told to close as the window manager would, then to quit.
        ++run->framesAfterClose;
        if (run->framesAfterClose == CLOSE_GRACE_FRAMES) {
            std::fprintf(stderr, "velmora-replay: the game did not close on Escape; closing its window\n");
            WinPostMessage(MSG_CLOSE, KEY_NONE, 0);
        } else if (run->framesAfterClose == 2 * CLOSE_GRACE_FRAMES) {
            std::fprintf(stderr, "velmora-replay: the game did not close; ending its loop\n");
            run->failed = true;
            WinPostQuit(1);
        }
        return;
    }
    ++run->frame;
    RecordFrame(run);
    if (run->failed || run->frame >= run->lastFrame) {
        Close(run);
    }
}

}  // namespace

int RunReplay(const ReplayOptions& options) {
    ReplayRun run;
    run.options = &options;
    std::string error;
    if (!LoadScript(options.inputPath.c_str(), &run.script, &error)) {
        std::fprintf(stderr, "velmora-replay: %s: %s\n", options.inputPath.c_str(), error.c_str());
        return 2;
    }
    run.lastFrame = options.hasFrames ? options.frames : run.script.totalFrames;

    // Every check comes before any file is made: the data folder, and outputs that would take the
    // place of the script or of each other.
    std::error_code ec;
    if (!std::filesystem::is_directory(HostPath(options.dataDir), ec)) {
        std::fprintf(
            stderr, "velmora-replay: the data folder %s %s\n", options.dataDir.c_str(),
            ec ? ("cannot be read: " + ec.message()).c_str()
               : (std::filesystem::exists(HostPath(options.dataDir), ec) ? "is not a folder" : "does not exist"));
        return 2;
    }
    if (!CheckOutputPlaces(options, &error)) {
        std::fprintf(stderr, "velmora-replay: %s\n", error.c_str());
        return 2;
    }
    // Named from here, since the game runs in the data folder; they are put in place after it ended.
    ReplayOptions resolved = options;
    for (std::string* path : {&resolved.tracePath, &resolved.apngPath, &resolved.screensDir}) {
        if (!path->empty()) {
            const std::filesystem::path absolute = std::filesystem::absolute(HostPath(*path), ec);
            if (!ec) {
                *path = HostPathText(absolute);
            }
        }
    }
    if (!options.screensDir.empty()) {
        std::filesystem::create_directories(HostPath(resolved.screensDir), ec);
        if (ec) {
            std::fprintf(stderr, "velmora-replay: cannot create %s: %s\n", options.screensDir.c_str(),
                         ec.message().c_str());
            return 2;
        }
    }
    run.options = &resolved;
    std::string why;
    if (!options.apngPath.empty()) {
#if !VELMORA_APNG
        std::fprintf(stderr, "velmora-replay: this build makes no animated pictures (it has no zlib)\n");
        return 2;
#else
        // Begun now, so that a file that cannot be written is told before the run, not after it.
        if (!HostSafeBegin(resolved.apngPath, &run.apngFile, &why)) {
            std::fprintf(stderr, "velmora-replay: cannot create the animated picture %s: %s\n",
                         options.apngPath.c_str(), why.c_str());
            return 2;
        }
        run.apng = std::make_unique<ApngWriter>(SCREEN_WIDTH, SCREEN_HEIGHT, options.scale);
#endif
    }
    if (!options.tracePath.empty()) {
        if (!HostSafeBegin(resolved.tracePath, &run.trace, &why)) {
            std::fprintf(stderr, "velmora-replay: cannot create the trace %s: %s\n", options.tracePath.c_str(),
                         why.c_str());
            HostSafeAbort(&run.apngFile);
            return 2;
        }
        run.traceBuffer.reserve(TRACE_FLUSH_BYTES + 65536);
    }
    std::filesystem::current_path(HostPath(options.dataDir), ec);
    if (ec) {
        std::fprintf(stderr, "velmora-replay: cannot enter the data folder %s: %s\n", options.dataDir.c_str(),
                     ec.message().c_str());
        HostSafeAbort(&run.trace);
        HostSafeAbort(&run.apngFile);
        return 2;
    }

    HeadlessReset();
    HeadlessEchoDebug(true);
    HeadlessOfferModes(true, true);
    HeadlessSetRefreshRate(options.refreshHz, true);
    HeadlessSetClock(options.hasClock ? options.clock : (run.script.hasClock ? run.script.clock : 0));
    HeadlessSetFrameHook(FrameHook, &run);
    // The tool's clock is the virtual one set above, and it closes the window itself after the last
    // frame it plays (which --frames may set past the script's end); it checks no pictures.
    PlaybackStart(run.script, PlaybackSettings{false, false, false});

    int status = WinMain();

    PlaybackStop();
    HeadlessSetFrameHook(nullptr, nullptr);
    if (status != 0) {
        // The game's own texts name its steps; this says which file or part of the machine it was.
        std::fprintf(stderr, "velmora-replay: %s\n", ReportExplain().c_str());
    }
    if (run.trace.open) {
        if (!FlushTrace(&run)) {
            run.failed = true;
            HostSafeAbort(&run.trace);
        } else if (!HostSafeCommit(&run.trace, &why)) {
            std::fprintf(stderr, "velmora-replay: cannot write the trace %s: %s\n", options.tracePath.c_str(),
                         why.c_str());
            run.failed = true;
        }
    }
#if VELMORA_APNG
    if (run.apngFile.open && !FinishApng(&run)) {
        run.failed = true;
    }
#endif
    if (run.failed && status == 0) {
        return 1;
    }
    return status;
}
