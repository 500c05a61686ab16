// Runs the built velmora-replay over a private copy of the generated game data and reads its trace.
#pragma once
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/wait.h>
#endif
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/json_lite.h"
#include "replay/script.h"

namespace e2e {

namespace fs = std::filesystem;

inline std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void WriteFile(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// A fresh folder with the game's data (no record yet), removed again at the end of the test.
class GameCopy {
public:
    // `name` tells copies apart; by default the running test's name.
    explicit GameCopy(std::string name = "") {
        if (name.empty()) {
            const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
            name = std::string(info->test_suite_name()) + "." + info->name();
        }
        for (char& c : name) {
            if (c == '/') {
                c = '_';
            }
        }
        root_ = fs::path(::testing::TempDir()) / ("velmora-e2e-" + std::to_string(getpid()) + "-" + name);
        fs::remove_all(root_);
        fs::create_directories(root_ / "game");
        const fs::path source(VELMORA_GAME_DIR);
        for (const char* entry : {"bmp", "wave", "data", "Setting.ini"}) {
            fs::copy(source / entry, data() / entry, fs::copy_options::recursive);
        }
        fs::create_directories(data() / "user_data");
    }
    ~GameCopy() {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    GameCopy(const GameCopy&) = delete;
    GameCopy& operator=(const GameCopy&) = delete;

    fs::path data() const { return root_ / "game"; }
    fs::path file(const std::string& name) const { return root_ / name; }

private:
    fs::path root_;
};

struct Outcome {
    int status = -1;
    std::string errors;              // what the tool and the game wrote to standard error
    std::string traceText;
    std::vector<JsonValue> frames;   // one per trace line, frames[i] is frame i + 1
};

// The tool and the shell that starts it: sh on Linux, Windows' command interpreter there.
#ifdef _WIN32
inline const std::string kReplayTool = VELMORA_BINARY_DIR "/bin/velmora-replay.exe";
inline const std::string kNowhere = "NUL";
inline std::string Quote(const std::string& text) {
    return "\"" + text + "\"";
}
// The exit status of a command line; the whole line is quoted once more, as the interpreter strips
// the outermost quotes of what it is given.
inline int RunCommand(const std::string& command) {
    return std::system(("\"" + command + "\"").c_str());
}
#else
inline const std::string kReplayTool = VELMORA_BINARY_DIR "/bin/velmora-replay";
inline const std::string kNowhere = "/dev/null";
inline std::string Quote(const std::string& text) {
    return "'" + text + "'";
}
// The exit status of a command line, -1 when it did not exit normally.
inline int RunCommand(const std::string& command) {
    const int raw = std::system(command.c_str());
    return (raw != -1 && WIFEXITED(raw)) ? WEXITSTATUS(raw) : -1;
}
#endif

// Runs velmora-replay on the copy with `script`; extra options (e.g. "--frames 10") are appended as they
// stand. The trace, when asked for, is read back and each line must be one JSON object.
inline Outcome RunReplay(const GameCopy& game, const std::string& script, const std::string& extra = "",
                     const std::string& traceName = "trace.jsonl", bool wantTrace = true) {
    Outcome run;
    fs::path scriptPath = game.file("script.txt");
    fs::path tracePath = game.file(traceName);
    fs::path errorsPath = game.file("stderr.txt");
    WriteFile(scriptPath, script);
    fs::remove(tracePath);
    std::string command = Quote(kReplayTool) + " --data " +
                          Quote(game.data().string()) + " --input " + Quote(scriptPath.string());
    if (wantTrace) {
        command += " --trace " + Quote(tracePath.string());
    }
    command += " " + extra + " 2> " + Quote(errorsPath.string());
    run.status = RunCommand(command);
    run.errors = ReadFile(errorsPath);
    if (wantTrace && fs::exists(tracePath)) {
        run.traceText = ReadFile(tracePath);
        std::istringstream lines(run.traceText);
        std::string line;
        while (std::getline(lines, line)) {
            JsonValue value;
            if (!JsonReader::Parse(line, &value) || value.kind != JsonValue::OBJECT) {
                ADD_FAILURE() << "trace line " << run.frames.size() + 1 << " is not a JSON object: "
                              << line.substr(0, 200);
                break;
            }
            run.frames.push_back(std::move(value));
        }
    }
    return run;
}

// The sound ids of one trace line.
inline std::vector<int64_t> Sounds(const JsonValue& frame) {
    std::vector<int64_t> ids;
    if (const JsonValue* sounds = frame.Find("sounds")) {
        for (const JsonValue& id : sounds->items) {
            ids.push_back(id.integer);
        }
    }
    return ids;
}

inline bool HasSound(const JsonValue& frame, int64_t id) {
    for (int64_t s : Sounds(frame)) {
        if (s == id) {
            return true;
        }
    }
    return false;
}

// The first frame (1-based) at or after `from` whose line satisfies `test`; 0 when none does.
template <typename Test>
size_t FirstFrame(const Outcome& run, Test test, size_t from = 1) {
    for (size_t i = from; i <= run.frames.size(); ++i) {
        if (test(run.frames[i - 1])) {
            return i;
        }
    }
    return 0;
}

inline const JsonValue& Frame(const Outcome& run, size_t number) {
    return run.frames.at(number - 1);
}

inline int64_t Nested(const JsonValue& frame, const char* object, const char* field) {
    const JsonValue* inner = frame.Find(object);
    return inner ? inner->Int(field) : INT64_MIN;
}

// A value written out again as compact JSON, to compare whole objects and arrays.
inline std::string Canonical(const JsonValue& v) {
    switch (v.kind) {
        case JsonValue::NUMBER: return v.integral ? std::to_string(v.integer) : std::to_string(v.number);
        case JsonValue::STRING: return "\"" + v.text + "\"";
        case JsonValue::BOOL: return v.boolean ? "true" : "false";
        case JsonValue::NUL: return "null";
        case JsonValue::ARRAY: {
            std::string s;
            for (const JsonValue& item : v.items) {
                if (!s.empty()) {
                    s += ',';
                }
                s += Canonical(item);
            }
            return "[" + s + "]";
        }
        case JsonValue::OBJECT: {
            std::string s;
            for (const auto& [key, item] : v.members) {
                s += s.empty() ? "\"" : ",\"";
                s += key;
                s += "\":";
                s += Canonical(item);
            }
            return "{" + s + "}";
        }
    }
    return "";
}

// The fixture scripts of this folder.
inline std::string Fixture(const std::string& name) {
    return ReadFile(fs::path(VELMORA_TEST_DIR) / name);
}

// The first `frames` frames of a script (its clock line, its held keys and the presses that stand before
// frame frames + 1), written out again as a script.
inline std::string ScriptFirstFrames(const std::string& text, uint64_t frames) {
    ReplayScript script;
    std::string error;
    if (!ParseScript(text, &script, &error)) {
        ADD_FAILURE() << error;
        return "";
    }
    std::string out;
    if (script.hasClock) {
        out += "clock " + std::to_string(script.clock) + "\n";
    }
    size_t press = 0;
    auto pressesBefore = [&](uint64_t frame) {
        while (press < script.presses.size() && script.presses[press].beforeFrame <= frame) {
            const KeyCode key = script.presses[press].key;
            const char* name = key == KEY_SPACE ? "space" : key == KEY_ESCAPE ? "escape" : nullptr;
            for (const ScriptHeldKey& held : ScriptHeldKeys) {
                if (held.key == key) {
                    name = held.name;
                }
            }
            out += std::string("press ") + (name ? name : "?") + "\n";
            ++press;
        }
    };
    for (const ScriptSpan& span : script.spans) {
        if (span.firstFrame > frames) {
            break;
        }
        pressesBefore(span.firstFrame);
        uint64_t count = std::min<uint64_t>(span.count, frames - span.firstFrame + 1);
        out += std::to_string(count);
        for (const ScriptHeldKey& held : ScriptHeldKeys) {
            if (span.keys & held.bit) {
                out += std::string(" ") + held.name;
            }
        }
        if (span.joystick) {
            out += " joy=" + std::to_string(span.joy.x) + "," + std::to_string(span.joy.y) + "," +
                   std::to_string(span.joy.buttons);
        }
        out += "\n";
    }
    pressesBefore(frames + 1);
    return out;
}

}  // namespace e2e
