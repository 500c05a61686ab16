// Runs the built velmora-replay over a private copy of the generated game data and reads its trace.
#pragma once
#include <gtest/gtest.h>
#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#endif
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "e2e/json_lite.h"
#include "platform/port/script.h"
#include "support/temp_folder.h"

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
    // `name` tells copies apart; the folder's name adds the running test's name and the process.
    explicit GameCopy(const std::string& name = "game") : folder_("velmora-e2e-" + name) {
        if (folder_.path.empty()) {
            // Reported already; the test stops here rather than run the game in the working folder.
            throw std::runtime_error("no temporary folder for the game's data");
        }
        fs::create_directories(data());
        const fs::path source(VELMORA_GAME_DIR);
        for (const char* entry : {"bmp", "wave", "data", "Setting.ini"}) {
            fs::copy(source / entry, data() / entry, fs::copy_options::recursive);
        }
        fs::create_directories(data() / "user_data");
    }

    fs::path data() const { return folder_.path / "game"; }
    fs::path file(const std::string& name) const { return folder_.path / name; }

private:
    velmora_test::TempFolder folder_;
};

struct Outcome {
    int status = -1;
    std::string errors;  // what the tool and the game wrote to standard error
    std::string traceText;
    std::vector<JsonValue> frames;  // one per trace line, frames[i] is frame i + 1
};

// How long one run of the tool may take. The longest, the whole fixture game with pictures, takes a few
// seconds here and well under a minute under Wine on a busy machine; a run past this has hung, and is
// stopped so that it fails its test instead of holding up the whole test run.
constexpr int RUN_LIMIT_SECONDS = 180;

// The tool and the shell that starts it: sh on Linux, Windows' command interpreter there. The command
// reads nothing: its standard input is the null device.
#ifdef _WIN32
inline const std::string REPLAY_TOOL = VELMORA_BINARY_DIR "/bin/velmora-replay.exe";
inline const std::string NOWHERE = "NUL";
inline std::string Quote(const std::string& text) { return "\"" + text + "\""; }
// The exit status of a command line, -1 when it could not be run or was stopped. The interpreter and
// everything it starts run in one job object, so that a run past `limitSeconds` is ended whole; `what`
// names the run in the failure.
inline int RunCommand(const std::string& command, const std::string& what = "", int limitSeconds = RUN_LIMIT_SECONDS) {
    // /s: the interpreter strips exactly the outermost quotes, whatever the line holds.
    const std::string line = "cmd.exe /s /c \"" + command + " < NUL\"";
    std::wstring wide(line.size() + 1, L'\0');
    const int length = MultiByteToWideChar(CP_UTF8, 0, line.data(), int(line.size()), wide.data(), int(wide.size()));
    if (length <= 0) {
        ADD_FAILURE() << "the command line is not UTF-8: " << command;
        return -1;
    }
    wide.resize(size_t(length));
    HANDLE job = CreateJobObjectW(nullptr, nullptr);
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (job == nullptr || !SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits) ||
        !CreateProcessW(nullptr, wide.data(), nullptr, nullptr, TRUE, CREATE_SUSPENDED, nullptr, nullptr, &startup,
                        &process)) {
        ADD_FAILURE() << "could not start (Windows error " << GetLastError() << "): " << command;
        if (job != nullptr) {
            CloseHandle(job);
        }
        return -1;
    }
    int status = -1;
    if (!AssignProcessToJobObject(job, process.hProcess)) {
        ADD_FAILURE() << "could not put the run in a job (Windows error " << GetLastError() << "): " << command;
        TerminateProcess(process.hProcess, 1);
    } else {
        ResumeThread(process.hThread);
        if (WaitForSingleObject(process.hProcess, DWORD(limitSeconds) * 1000) == WAIT_TIMEOUT) {
            TerminateJobObject(job, 1);
            ADD_FAILURE() << what << (what.empty() ? "" : ": ") << "velmora-replay did not end within " << limitSeconds
                          << " s and was stopped: " << command;
        } else {
            DWORD code = 0;
            if (GetExitCodeProcess(process.hProcess, &code)) {
                status = int(code);
            }
        }
    }
    WaitForSingleObject(process.hProcess, 10000);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    CloseHandle(job);
    return status;
}
#else
inline const std::string REPLAY_TOOL = VELMORA_BINARY_DIR "/bin/velmora-replay";
inline const std::string NOWHERE = "/dev/null";
inline std::string Quote(const std::string& text) { return "'" + text + "'"; }
// The exit status of a command line, -1 when it could not be run, did not exit normally or was
// stopped. The shell runs in a process group of its own, so that a run past `limitSeconds` is ended
// whole; `what` names the run in the failure.
inline int RunCommand(const std::string& command, const std::string& what = "", int limitSeconds = RUN_LIMIT_SECONDS) {
    const pid_t child = fork();
    if (child < 0) {
        ADD_FAILURE() << "could not start a shell: " << command;
        return -1;
    }
    if (child == 0) {
        setpgid(0, 0);
        const int nowhere = open("/dev/null", O_RDONLY);
        if (nowhere >= 0) {
            dup2(nowhere, 0);
        }
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    setpgid(child, child);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limitSeconds);
    int raw = 0;
    for (;;) {
        const pid_t done = waitpid(child, &raw, WNOHANG);
        if (done == child) {
            break;
        }
        if (done < 0 && errno != EINTR) {
            ADD_FAILURE() << "lost the shell that runs: " << command;
            return -1;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(-child, SIGKILL);
            waitpid(child, &raw, 0);
            ADD_FAILURE() << what << (what.empty() ? "" : ": ") << "velmora-replay did not end within " << limitSeconds
                          << " s and was stopped: " << command;
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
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
    std::string command =
        Quote(REPLAY_TOOL) + " --data " + Quote(game.data().string()) + " --input " + Quote(scriptPath.string());
    if (wantTrace) {
        command += " --trace " + Quote(tracePath.string());
    }
    command += " " + extra + " 2> " + Quote(errorsPath.string());
    // The script named by its opening, enough to tell which run of a test it was.
    std::string opening;
    for (char c : script.substr(0, 60)) {
        opening += c == '\n' ? std::string(" | ") : std::string(1, c);
    }
    run.status = RunCommand(command, "the script \"" + opening + (script.size() > 60 ? "...\"" : "\""));
    run.errors = ReadFile(errorsPath);
    if (wantTrace && fs::exists(tracePath)) {
        run.traceText = ReadFile(tracePath);
        std::istringstream lines(run.traceText);
        std::string line;
        while (std::getline(lines, line)) {
            JsonValue value;
            if (!JsonReader::Parse(line, &value) || value.kind != JsonValue::OBJECT) {
                ADD_FAILURE() << "trace line " << run.frames.size() + 1
                              << " is not a JSON object: " << line.substr(0, 200);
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

inline const JsonValue& Frame(const Outcome& run, size_t number) { return run.frames.at(number - 1); }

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
inline std::string Fixture(const std::string& name) { return ReadFile(fs::path(VELMORA_TEST_DIR) / name); }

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
