// velmora-replay: runs the game on the memory device from a script of held keys, with a virtual clock,
// and writes a per-frame trace and pictures of the screen.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/host.h"
#include "replay/driver.h"
#include "replay/trace.h"

namespace {

// The limits in this text repeat those checked in main() and the 11 ms behind MOST_APNG_EVERY, so
// a changed limit has to be changed here as well.
const char USAGE[] =
    "Usage: velmora-replay --data DIR [--clock MS] --input FILE [--frames N] [--trace FILE]\n"
    "                      [--refresh HZ] [--screens DIR] [--apng FILE [--scale S]] [--every K]\n"
    "                      [--from F] [--to G]\n"
    "\n"
    "Runs the whole game (window, start-up, message loop, frames, shutdown) on the memory device, with a\n"
    "virtual clock on which every frame starts exactly 11 ms after the one before. The display offers\n"
    "320x240 and 640x480 (Setting.ini chooses) and reports 60 Hz unless --refresh says otherwise.\n"
    "Exits with the game's exit status; 2 for bad options, a bad script or a file that cannot be\n"
    "created; 1 when the trace or a picture could not be written.\n"
    "\n"
    "Options:\n"
    "  --data DIR      the game's data folder (bmp/, wave/, data/, Setting.ini, user_data/); the game runs\n"
    "                  with it as the working directory and may write user_data/Record.dat there\n"
    "  --clock MS      the clock's start value in milliseconds (0..4294967295); it also seeds the game's\n"
    "                  random generator. Overrides the script's `clock` line; default 0\n"
    "  --input FILE    the script (below)\n"
    "  --frames N      close the window after frame N, whatever the script says; without it the window\n"
    "                  is closed when the script is used up\n"
    "  --trace FILE    write one JSON object per frame (JSON Lines), after that frame\n"
    "  --refresh HZ    the refresh rate the display reports (1..1000; default 60); at 82 or more the game\n"
    "                  flips the 320x240 display instead of copying to it\n"
    "  --screens DIR   write the shown 320x240 picture of every K-th frame into DIR (created if missing) as\n"
    "                  an 8-bit BMP with the display palette, named frame-000123.bmp\n"
    "  --apng FILE     write the shown pictures of every K-th frame as one animated PNG, each shown for\n"
    "                  K x 11 ms: 8-bit indexed when they show at most 256 colours, else 24-bit\n"
    "  --scale S       the animated picture's pixels enlarged S times (1..4; default 1)\n"
    "  --every K       pictures of every K-th frame (frames K, 2K, ...); required with --screens, 1 by\n"
    "                  default with --apng\n"
    "  --from F        pictures of frames F and later only (default 1)\n"
    "  --to G          pictures of frames up to G only (default: the last)\n"
    "  --help          this text\n"
    "\n"
    "Script: one instruction a line; `#` starts a comment; blank lines are ignored.\n"
    "  N [KEY ...] [joy=X,Y,B]  for the next N frames hold these keys: left right up down z x (z is\n"
    "                           button A, x button B). joy= makes the first joystick read X and Y\n"
    "                           (0..65535, centre 32768) and the button bits B (1 = button 1, 2 = button 2);\n"
    "                           without it no joystick is attached\n"
    "  press KEY                queue one key-down before the next frame: space (pause), escape (quit),\n"
    "                           or one of the held-key names\n"
    "  clock MS                 the clock's start value when --clock is not given\n"
    "Closing is done as Escape does it: a key-down of Escape after the last frame.\n"
    "\n";  // the trace's field list follows, from TraceFieldsHelp()

// The whole text must be one decimal number: from_chars accepts no leading space and no plus sign,
// and no minus sign for an unsigned type. *out is written only on success. Zero passes, so callers
// that need at least 1 test for it themselves.
bool ParseUnsigned(const char* text, uint64_t max, uint64_t* out) {
    std::string_view view(text);
    if (view.empty()) {
        return false;
    }
    uint64_t value = 0;
    auto [end, ec] = std::from_chars(view.data(), view.data() + view.size(), value);
    // Three separate refusals: ec is set when there is no digit or the number overflows 64 bits,
    // end stops short on trailing characters ("12x" stops at the x), and the last test applies the
    // caller's limit. With a limit of 4294967295, "4294967296" parses well and fails only there.
    if (ec != std::errc() || end != view.data() + view.size() || value > max) {
        return false;
    }
    *out = value;
    return true;
}

// Faster than any monitor: a larger number is a mistake on the command line.
constexpr uint64_t MOST_REFRESH_HZ = 1000;

// An animated frame's delay is a 16-bit count of milliseconds.
constexpr uint64_t MOST_APNG_EVERY = 65535 / 11;

// Answers the exit status for bad options, so that a check in main() can report and leave in one
// statement. The message goes to stderr; stdout carries only the help.
int Fail(const std::string& message) {
    std::fprintf(stderr, "velmora-replay: %s\nTry velmora-replay --help.\n", message.c_str());
    return 2;
}

}  // namespace

// Works in two passes: the loop checks each option's own value, and the tests after it compare
// options with each other, so their order on the command line does not matter. An option given
// twice keeps its last value. RunReplay is reached only when every check has passed.
int main(int count, char** commandLine) {
    // The arguments in UTF-8 whatever the system (paths may hold any character).
    const std::vector<std::string> arguments = HostArguments(count, commandLine);
    // These pointers lead into the strings of arguments, which is const and lives until main()
    // returns; copying or shortening that vector's lifetime would leave them dangling.
    std::vector<const char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(argument.c_str());
    }
    ReplayOptions options;
    bool haveEvery = false;
    bool haveRange = false;
    bool haveScale = false;
    const size_t argc = argv.size();
    // Starts at 1 to pass over the program's name.
    for (size_t i = 1; i < argc; ++i) {
        std::string_view arg(argv[i]);
        // Takes effect when the loop reaches it: a bad option further left has already ended with
        // status 2, and anything further right is not looked at.
        if (arg == "--help" || arg == "-h") {
            std::fputs(USAGE, stdout);
            std::fputs(TraceFieldsHelp().c_str(), stdout);
            return 0;
        }
        // Tested before the value is asked for, so a misspelt last option is reported as unknown
        // and not as lacking a value. A new option must be named here and also get a branch below;
        // named only here, it would swallow its value without effect.
        bool known = arg == "--data" || arg == "--clock" || arg == "--input" || arg == "--frames" || arg == "--trace" ||
                     arg == "--screens" || arg == "--every" || arg == "--apng" || arg == "--scale" || arg == "--from" ||
                     arg == "--to" || arg == "--refresh";
        if (!known) {
            return Fail("unknown option " + std::string(arg));
        }
        if (i + 1 >= argc) {
            return Fail(std::string(arg) + " needs a value");
        }
        // Takes the next argument whatever it looks like: in "--data --help" the folder is named
        // "--help".
        const char* value = argv[++i];
        uint64_t number = 0;
        if (arg == "--data") {
            options.dataDir = value;
        } else if (arg == "--input") {
            options.inputPath = value;
        } else if (arg == "--trace") {
            options.tracePath = value;
        } else if (arg == "--screens") {
            options.screensDir = value;
        } else if (arg == "--apng") {
            options.apngPath = value;
        } else if (arg == "--scale") {
            if (!ParseUnsigned(value, 4, &number) || number == 0) {
                return Fail("bad --scale " + std::string(value) + ": 1 to 4");
            }
            options.scale = static_cast<int>(number);
            haveScale = true;
        } else if (arg == "--from" || arg == "--to") {
            // UINT64_MAX itself is refused, which keeps it apart as the default of options.to,
            // meaning no last frame.
            if (!ParseUnsigned(value, UINT64_MAX - 1, &number) || number == 0) {
                return Fail("bad " + std::string(arg) + " " + value + ": a frame number from 1");
            }
            (arg == "--from" ? options.from : options.to) = number;
            // Remembered separately because "--from 1" equals the default, so the value alone
            // cannot show that the option was given.
            haveRange = true;
        } else if (arg == "--clock") {
            // Zero is a valid clock value, so there is no test for it here. The limit is the
            // largest 32-bit number, which makes the cast below lossless.
            if (!ParseUnsigned(value, 0xFFFFFFFFull, &number)) {
                return Fail("bad --clock " + std::string(value) + ": milliseconds 0..4294967295");
            }
            // Tells a given 0 from no option at all.
            options.hasClock = true;
            options.clock = static_cast<uint32_t>(number);
        } else if (arg == "--refresh") {
            if (!ParseUnsigned(value, MOST_REFRESH_HZ, &number) || number == 0) {
                return Fail("bad --refresh " + std::string(value) + ": a rate of 1 to 1000 Hz");
            }
            options.refreshHz = static_cast<uint32_t>(number);
        } else if (arg == "--frames") {
            if (!ParseUnsigned(value, UINT64_MAX - 1, &number) || number == 0) {
                return Fail("bad --frames " + std::string(value) + ": a frame count from 1");
            }
            options.hasFrames = true;
            options.frames = number;
        } else if (arg == "--every") {
            // Any count from 1 is taken here; the tighter limit depends on --apng, which may come
            // later on the line, so it is tested after the loop.
            if (!ParseUnsigned(value, UINT64_MAX, &number) || number == 0) {
                return Fail("bad --every " + std::string(value) + ": a frame count from 1");
            }
            haveEvery = true;
            options.every = number;
        }
    }
    // An empty value (--data "") counts as not given.
    if (options.dataDir.empty()) {
        return Fail("--data DIR is required");
    }
    if (options.inputPath.empty()) {
        return Fail("--input FILE is required");
    }
    const bool pictures = !options.screensDir.empty() || !options.apngPath.empty();
    // Without this, the default of 1 would write a BMP for every frame.
    if (!options.screensDir.empty() && !haveEvery) {
        return Fail("--screens DIR needs --every K");
    }
    // Refused, since these options would have no effect without pictures.
    if (!pictures && (haveEvery || haveRange)) {
        return Fail("--every, --from and --to choose pictures: give --screens DIR or --apng FILE");
    }
    // --screens alone does not make --scale valid: its BMP files are not enlarged.
    if (options.apngPath.empty() && haveScale) {
        return Fail("--scale is for --apng FILE");
    }
    // Equal numbers are fine: "--from 5 --to 5" chooses frame 5 alone. With only --from given,
    // options.to is still UINT64_MAX and the test passes.
    if (options.from > options.to) {
        return Fail("--from " + std::to_string(options.from) + " comes after --to " + std::to_string(options.to));
    }
    // 65535 / 11 gives 5957: 5957 x 11 ms is 65527 and fits the 16-bit delay, while 5958 x 11 is
    // 65538 and does not. With --screens alone K has no such limit.
    if (!options.apngPath.empty() && options.every > MOST_APNG_EVERY) {
        return Fail("--every " + std::to_string(options.every) + " is too long for --apng: a frame of it may last " +
                    "at most 65.5 s (K up to " + std::to_string(MOST_APNG_EVERY) + ")");
    }
    // Nothing is thrown on purpose; whatever is (memory running out) still ends with a message.
    try {
        return RunReplay(options);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "velmora-replay: stopped: %s\n", error.what());
        return 2;
    }
}
