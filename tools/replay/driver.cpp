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
#include <memory>
#include <vector>

#include "platform/clock.h"
#include "platform/headless/headless.h"
#include "platform/host/host.h"
#include "platform/port/playback.h"
#include "platform/port/script.h"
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
    std::FILE* trace = nullptr;
    std::string traceBuffer;
    TraceFrame record{};
    std::vector<uint8_t> screen = std::vector<uint8_t>(SCREEN_WIDTH * SCREEN_HEIGHT);
    std::vector<uint8_t> lastScreen = std::vector<uint8_t>(SCREEN_WIDTH * SCREEN_HEIGHT);
    uint64_t lastScreenHash = 0;
    bool haveLastScreen = false;
    std::FILE* apngFile = nullptr;  // open from the start, written at the end
#if VELMORA_APNG
    std::unique_ptr<ApngWriter> apng;
#endif
};

bool FlushTrace(ReplayRun* run) {
    if (!run->trace || run->traceBuffer.empty()) {
        return true;
    }
    bool ok = std::fwrite(run->traceBuffer.data(), 1, run->traceBuffer.size(), run->trace) == run->traceBuffer.size();
    run->traceBuffer.clear();
    if (!ok) {
        std::fprintf(stderr, "velmora-replay: cannot write the trace %s\n", run->options->tracePath.c_str());
    }
    return ok;
}

// Closes the window the way the player's Escape does.
void Close(ReplayRun* run) {
    WinPostMessage(MSG_KEYDOWN, KEY_ESCAPE, 0);
    run->closing = true;
}

void RecordFrame(ReplayRun* run) {
    const ReplayOptions& options = *run->options;
    const bool traced = run->trace != nullptr;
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
    bool ok = !file.empty() && std::fwrite(file.data(), 1, file.size(), run->apngFile) == file.size();
    ok = std::fclose(run->apngFile) == 0 && ok;
    run->apngFile = nullptr;
    if (!ok) {
        std::remove(path.c_str());  // no half-written picture is left behind
    }
    if (file.empty()) {
        std::fprintf(stderr, "velmora-replay: %s: %s\n", path.c_str(),
                     run->apng->FrameCount() == 0 ? "no frame was chosen for the animated picture"
                                                  : "out of memory for the animated picture");
        return false;
    }
    if (!ok) {
        std::fprintf(stderr, "velmora-replay: cannot write the animated picture %s\n", path.c_str());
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

    ReplayOptions resolved = options;
    if (!options.screensDir.empty()) {
        std::error_code ec;
        std::filesystem::path dir = std::filesystem::absolute(HostPath(options.screensDir), ec);
        if (!ec) {
            std::filesystem::create_directories(dir, ec);
        }
        if (ec) {
            std::fprintf(stderr, "velmora-replay: cannot create %s: %s\n", options.screensDir.c_str(),
                         ec.message().c_str());
            return 2;
        }
        resolved.screensDir = HostPathText(dir);
    }
    run.options = &resolved;
    if (!options.apngPath.empty()) {
#if !VELMORA_APNG
        std::fprintf(stderr, "velmora-replay: this build makes no animated pictures (it has no zlib)\n");
        return 2;
#else
        // Made now, so that a file that cannot be written is told before the run, not after it.
        run.apngFile = HostOpenStream(options.apngPath, "wb");
        if (!run.apngFile) {
            std::fprintf(stderr, "velmora-replay: cannot create the animated picture %s: %s\n",
                         options.apngPath.c_str(), std::strerror(errno));
            return 2;
        }
        run.apng = std::make_unique<ApngWriter>(SCREEN_WIDTH, SCREEN_HEIGHT, options.scale);
#endif
    }
    if (!options.tracePath.empty()) {
        run.trace = HostOpenStream(options.tracePath, "wb");
        if (!run.trace) {
            std::fprintf(stderr, "velmora-replay: cannot create the trace %s: %s\n", options.tracePath.c_str(),
                         std::strerror(errno));
            if (run.apngFile) {
                std::fclose(run.apngFile);
            }
            return 2;
        }
        run.traceBuffer.reserve(TRACE_FLUSH_BYTES + 65536);
    }
    std::error_code entered;
    std::filesystem::current_path(HostPath(options.dataDir), entered);
    if (entered) {
        std::fprintf(stderr, "velmora-replay: cannot enter the data folder %s: %s\n", options.dataDir.c_str(),
                     entered.message().c_str());
        if (run.trace) {
            std::fclose(run.trace);
        }
        if (run.apngFile) {
            std::fclose(run.apngFile);
        }
        return 2;
    }

    HeadlessReset();
    HeadlessEchoDebug(true);
    HeadlessOfferModes(true, true);
    HeadlessSetRefreshRate(60, true);
    HeadlessSetClock(options.hasClock ? options.clock : (run.script.hasClock ? run.script.clock : 0));
    HeadlessSetFrameHook(FrameHook, &run);
    // The tool's clock is the virtual one set above, and it closes the window itself after the last
    // frame it plays (which --frames may set past the script's end); it checks no pictures.
    PlaybackStart(run.script, PlaybackSettings{false, false, false});

    int status = WinMain();

    PlaybackStop();
    HeadlessSetFrameHook(nullptr, nullptr);
    if (run.trace) {
        if (!FlushTrace(&run)) {
            run.failed = true;
        }
        if (std::fclose(run.trace) != 0) {
            std::fprintf(stderr, "velmora-replay: cannot write the trace %s\n", options.tracePath.c_str());
            run.failed = true;
        }
    }
#if VELMORA_APNG
    if (run.apngFile && !FinishApng(&run)) {
        run.failed = true;
    }
#endif
    if (run.failed && status == 0) {
        return 1;
    }
    return status;
}
