// The program around the game, the same for every entry (the desktop's and Windows' main, the browser's):
// the command line, the folder the game runs in and the user-data rules, and a failure told in plain
// words, on standard error and in the way the entry shows the player a message. Each entry gives only
// what differs (a ProgramFrame).
#include "platform/port/program.h"
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>
#include "platform/host/host.h"
#include "platform/port/options.h"
#include "platform/port/port.h"
#include "platform/port/port_internal.h"
#include "platform/port/recorder.h"
#include "platform/port/watch.h"
#include "platform/report.h"

#ifndef VELMORA_VERSION
#define VELMORA_VERSION "unknown"
#endif

namespace {

namespace fs = std::filesystem;

// What the command line asks for.
struct ProgramOptions {
    bool help = false;
    bool version = false;
    std::optional<std::string> replay;  // the recording to play
    int window = -1;                    // --window 0, --fullscreen 1, for this start
};

// The options, one row each; an option that takes a value names it (`--name VALUE` or `--name=VALUE`).
struct OptionRow {
    const char* name;
    const char* alias;    // a short spelling, or nullptr
    const char* value;    // the value's name in the usage, or nullptr when it takes none
    const char* meaning;  // for --help
    void (*take)(ProgramOptions* options, const char* value);
};

const OptionRow OPTIONS[] = {
    {"--help", "-h", nullptr, "show this text and exit",
     [](ProgramOptions* options, const char*) { options->help = true; }},
    {"--version", nullptr, nullptr, "show the version and exit",
     [](ProgramOptions* options, const char*) { options->version = true; }},
    {"--replay", nullptr, "FILE",
     "watch a recording (user_data/last-run.replay or a\n"
     "                              replay script) on a copy of the data; Escape\n"
     "                              ends it, Space pauses it",
     [](ProgramOptions* options, const char* value) { options->replay = value; }},
    {"--window", nullptr, nullptr, "start in a window, this time only",
     [](ProgramOptions* options, const char*) { options->window = 0; }},
    {"--fullscreen", nullptr, nullptr, "start in full screen, this time only",
     [](ProgramOptions* options, const char*) { options->window = 1; }},
};

const OptionRow* FindOption(std::string_view name) {
    for (const OptionRow& row : OPTIONS) {
        if (name == row.name || (row.alias != nullptr && name == row.alias)) {
            return &row;
        }
    }
    return nullptr;
}

// False with the reason when the command line is not understood.
bool ParseOptions(const std::vector<std::string>& argv, ProgramOptions* options, std::string* error) {
    const size_t argc = argv.size();
    for (size_t i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        std::string_view name = argument;
        const char* attached = nullptr;  // the value of --name=VALUE
        const size_t equals = argument.find('=');
        if (argument.starts_with("--") && equals != std::string_view::npos) {
            name = argument.substr(0, equals);
            attached = argv[i].c_str() + equals + 1;
        }
        const OptionRow* row = FindOption(name);
        if (row == nullptr) {
            *error = (argument.starts_with("-") ? "unknown option " : "unexpected argument ") + std::string(argument);
            return false;
        }
        const char* value = nullptr;
        if (row->value == nullptr && attached != nullptr) {
            *error = std::string(name) + " takes no value";
            return false;
        }
        if (row->value != nullptr) {
            if (attached != nullptr) {
                value = attached;
            } else if (i + 1 < argc) {
                value = argv[++i].c_str();
            } else {
                *error = std::string(name) + " needs " + row->value;
                return false;
            }
        }
        row->take(options, value);
    }
    return true;
}

std::string Usage() {
    std::string usage = "Usage: velmora";
    for (const OptionRow& row : OPTIONS) {
        usage += std::string(" [") + row.name + (row.value != nullptr ? std::string(" ") + row.value : "") + "]";
    }
    return usage + "\n";
}

// Whether `folder` holds the game's data: its pictures, sounds and stages.
bool HoldsGameData(const std::string& folder) {
    std::error_code error;
    for (const char* part : {"bmp", "wave", "data"}) {
        if (!fs::is_directory(HostPath(folder) / part, error)) {
            return false;
        }
    }
    return true;
}

std::string WorkingFolder() {
    std::error_code error;
    const fs::path folder = fs::current_path(error);
    return error ? std::string("(unknown)") : HostPathText(folder);
}

std::string Help(const ProgramFrame& frame) {
    const std::string here = WorkingFolder();
    const std::string& program = frame.programFolder;
    auto holds = [](const std::string& folder) {
        return !folder.empty() && HoldsGameData(folder) ? "holds the data" : "no data";
    };
    std::string help =
        "Velmora " VELMORA_VERSION
        ": a small dark action game. Walk a stage that wraps around at its edges\n"
        "by the light of your lamp, open a hundred chests looking for the exit, and flee the ghosts.\n\n" +
        Usage() + "\nOptions:\n";
    for (const OptionRow& row : OPTIONS) {
        std::string left = std::string(row.name) + (row.alias != nullptr ? std::string(", ") + row.alias : "") +
                           (row.value != nullptr ? std::string(" ") + row.value : "");
        left.resize(std::max<size_t>(left.size() + 2, 28), ' ');
        help += "  " + left + row.meaning + "\n";
    }
    help +=
        "\n"
        "Data: the pictures, sounds and stages (the folders bmp, wave and data) and Setting.ini are read\n"
        "from the working folder when it holds them, otherwise from the folder of the program:\n"
        "  working folder:   " +
        here + " (" + holds(here) +
        ")\n"
        "  program's folder: " +
        (program.empty() ? "(unknown)" : program) + " (" + holds(program) +
        ")\n"
        "The installed launcher starts the game in the player's own folder,\n"
        "${XDG_DATA_HOME:-~/.local/share}/velmora.\n"
        "\n"
        "Keys:\n"
        "  arrow keys                  walk (eight ways)\n"
        "  Z                           open the chest ahead; start a game on the title;\n"
        "                              skip the stage-clear banner\n"
        "  X                           hold to turn without walking\n"
        "  Space                       pause and resume\n"
        "  Escape                      quit at once\n"
        "  F1                          the options: volume, keys, pad buttons, display, brightness\n"
        "  Alt+Enter, F11              full screen or a window\n"
        "  F10                         crisp whole-number scaling or filling the screen at 4:3\n"
        "  F12                         save a screenshot\n"
        "A game controller plays everything: the d-pad or left stick walks, the south button (A) opens,\n"
        "the east button (B) turns, Start pauses, Back opens the options. The options choose other keys\n"
        "for the game and other buttons.\n"
        "\n"
        "Files in the data folder (the game writes only where user_data/ exists):\n"
        "  Setting.ini                 Display=0: the 320x240 screen; any other value: 640x480\n"
        "  user_data/Record.dat        the record: the most stages cleared in one game\n"
        "  user_data/screenshots/      the screenshots of F12\n"
        "  user_data/last-run.replay   the keys of the last run, for velmora-replay\n"
        "  user_data/options.ini       the options (F1): volume, window, scaling, brightness,\n"
        "                              keys and pad buttons, one name = value a line\n"
        "\n";
    if (!frame.helpEnvironment.empty()) {
        help += "Environment:\n" + frame.helpEnvironment + "\n";
    }
    help +=
        "Exit status: 0 after a normal close, 1 when the game could not start or had to stop, 2 for a\n"
        "command line it does not understand.\n";
    return help;
}

std::string Version(const ProgramFrame& frame) {
    return "Velmora " VELMORA_VERSION + (frame.versionDetail.empty() ? "" : " (" + frame.versionDetail + ")") + "\n";
}

// Makes the folder that holds the game's data the working directory: the working folder itself when it
// holds the data (where the entry looks there), else the program's folder. False with a plain line when
// neither does.
bool EnterDataFolder(const ProgramFrame& frame, std::string* problem) {
    const std::string here = WorkingFolder();
    if (frame.searchWorkingFolder && HoldsGameData(here)) {
        return true;
    }
    const std::string& program = frame.programFolder;
    if (!program.empty() && HoldsGameData(program)) {
        std::error_code error;
        fs::current_path(HostPath(program), error);
        if (!error) {
            return true;
        }
        *problem = "Velmora could not start: its data lies beside the program in " + program +
                   ", but that folder cannot be entered (" + error.message() + ").";
        return false;
    }
    if (!frame.searchWorkingFolder) {
        *problem = "Velmora could not start: its data (the folders bmp, wave and data) is missing from " +
                   (program.empty() ? "(unknown)" : program) + ".";
        return false;
    }
    *problem =
        "Velmora could not start: its data (the folders bmp, wave and data) is neither in the working "
        "folder " +
        here + " nor beside the program in " + (program.empty() ? "(unknown)" : program) +
        ". Start it from the folder that holds its data, or install it with cmake --install.";
    return false;
}

// The text broken into lines of about `width` characters at spaces: a message box does not wrap.
std::string Wrapped(const std::string& text, size_t width) {
    std::string out;
    size_t column = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(' ', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string word = text.substr(start, end - start);
        // Characters, not bytes: UTF-8 continuation bytes do not count.
        const auto counted = [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; };
        const size_t length = size_t(std::count_if(word.begin(), word.end(), counted));
        if (column > 0 && column + 1 + length > width) {
            out += '\n';
            column = 0;
        } else if (column > 0) {
            out += ' ';
            column += 1;
        }
        out += word;
        column += length;
        start = end + 1;
    }
    return out;
}

// The entry's frame while the program runs (for PortAbandon).
const ProgramFrame* Running = nullptr;

// A failure told on standard error: the plain line, then the game's own texts that led to it. Answers
// those texts.
std::string PrintFailure(const ProgramFrame* frame, const std::string& line) {
    // Where every debug text was printed as it came (VELMORA_DEBUG), they are not printed again.
    const bool echoed = frame != nullptr && frame->debugEchoed;
    const std::vector<std::string> trail = echoed ? std::vector<std::string>() : DebugTrail();
    std::string details;
    for (const std::string& text : trail) {
        details += "  " + text + "\n";
    }
    std::string text = line + "\n";
    if (!details.empty()) {
        text += "What the game reported, for its developers:\n" + details;
    }
    std::fputs(text.c_str(), stderr);
    std::fflush(stderr);
    return details;
}

// A failure, told on standard error and to the player as the entry shows messages (a desktop's message
// box that waits for the player, the page).
void TellFailure(const ProgramFrame& frame, const std::string& line) {
    const std::string details = PrintFailure(&frame, line);

    std::string box = Wrapped(line, 72);
    if (!details.empty()) {
        box += "\n\nWhat the game reported:\n" + details;
    }
    frame.tellPlayer(line, box);
}

}  // namespace

bool ProgramStart(int argc, char** argv, const ProgramFrame& frame, int* exitStatus) {
    Running = &frame;
    ProgramOptions options;
    std::string problem;
    if (!ParseOptions(HostArguments(argc, argv), &options, &problem)) {
        std::fprintf(stderr, "velmora: %s\n%sTry velmora --help for more.\n", problem.c_str(), Usage().c_str());
        *exitStatus = 2;
        return false;
    }
    if (options.help) {
        std::fputs(Help(frame).c_str(), stdout);
        *exitStatus = 0;
        return false;
    }
    if (options.version) {
        std::fputs(Version(frame).c_str(), stdout);
        *exitStatus = 0;
        return false;
    }
    if (options.replay && !WatchLoad(options.replay->c_str(), &problem)) {
        std::fprintf(stderr, "velmora: %s\n", problem.c_str());
        *exitStatus = 2;
        return false;
    }
    if (!EnterDataFolder(frame, &problem) || (options.replay && !WatchBegin(&problem))) {
        TellFailure(frame, problem);
        *exitStatus = 1;
        return false;
    }
    // The player's own runs are recorded; watching a recording is not one.
    RecorderEnable(!options.replay);
    OptionsStartWindow(options.window);
    return true;
}

int ProgramEnd(int status, const ProgramFrame& frame) {
    if (status != 0) {
        TellFailure(frame, ReportExplain());
    }
    std::string problem;
    status = WatchEnd(status, &problem);
    if (!problem.empty()) {
        TellFailure(frame, problem);
    }
    RecorderEnable(false);
    Running = nullptr;
    return status;
}

void PortAbandon() {
    RecorderStop();
    const std::string line = ReportExplain();
    WatchAbandon();
    PrintFailure(Running, line);
    std::fflush(nullptr);
    // At once: the rest of the program still counts on the display that is gone.
    std::_Exit(1);
}
