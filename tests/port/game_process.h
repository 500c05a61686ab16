// The real game as a separate process on the test's X server: started in a data folder, played with
// key presses through the X server (xdotool), and waited for.
#pragma once
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/temp_folder.h"

namespace port {

namespace fs = std::filesystem;

inline const fs::path GAME_PROGRAM = fs::path(VELMORA_GAME_DIR) / "velmora";
inline const fs::path REPLAY_PROGRAM = fs::path(VELMORA_BINARY_DIR) / "bin" / "velmora-replay";

inline bool HaveTools(const char* tools) {
    const std::string command = std::string("for t in ") + tools + "; do command -v $t >/dev/null || exit 1; done";
    return std::system(command.c_str()) == 0;
}

inline void Sleep(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

inline std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A fresh data folder made from the generated data, with an empty user_data/ (no record, no old run).
inline void MakeDataFolder(const fs::path& folder) {
    fs::remove_all(folder);
    fs::create_directories(folder / "user_data");
    for (const char* part : {"bmp", "wave", "data", "icon"}) {
        fs::copy(fs::path(VELMORA_GAME_DIR) / part, folder / part, fs::copy_options::recursive);
    }
    fs::copy_file(fs::path(VELMORA_GAME_DIR) / "Setting.ini", folder / "Setting.ini");
}

// A plain field (a number, true or false) of a line of velmora-replay's trace; empty when absent.
inline std::string TraceField(const std::string& line, const char* name) {
    std::smatch m;
    if (std::regex_search(line, m, std::regex(std::string("\"") + name + "\":([a-z0-9-]+)"))) {
        return m[1];
    }
    return "";
}

// The exit status of a shell command, -1 when it did not exit normally.
inline int Shell(const std::string& command) {
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline void Xdo(const std::string& args) { EXPECT_EQ(Shell("xdotool " + args), 0) << "xdotool " << args; }

// A key held for a moment, long enough that a frame sees it held.
inline void Tap(const std::string& key, double seconds = 0.12) {
    Xdo("keydown " + key);
    Sleep(seconds);
    Xdo("keyup " + key);
}

class GameProcess {
public:
    // Starts `program` in `folder` with the given extra environment (an empty value unsets the name) and
    // command line; its standard error and output go to `errors`. A failure is told on standard error
    // only, never in a message box that would wait for a click, unless the environment given sets
    // VELMORA_NO_MESSAGE_BOX otherwise.
    GameProcess(const fs::path& program, const fs::path& folder, const fs::path& errors,
                std::vector<std::pair<std::string, std::string>> environment = {},
                std::vector<std::string> arguments = {}) {
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (std::string& argument : arguments) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        pid_ = fork();
        if (pid_ == 0) {
            if (chdir(folder.c_str()) != 0 || std::freopen(errors.c_str(), "w", stderr) == nullptr ||
                dup2(fileno(stderr), STDOUT_FILENO) < 0) {
                _exit(126);
            }
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            setenv("VELMORA_NO_MESSAGE_BOX", "1", 1);
            for (const auto& [name, value] : environment) {
                if (value.empty()) {
                    unsetenv(name.c_str());
                } else {
                    setenv(name.c_str(), value.c_str(), 1);
                }
            }
            execv(program.c_str(), argv.data());
            _exit(127);
        }
    }

    ~GameProcess() {
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }

    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    // True once the game's window "Velmora" is on the screen (and has the keyboard). The sanitizer
    // build's game on a busy machine may take many seconds to come up; a game that shows its window is
    // taken at once.
    bool WaitForWindow() {
        for (int i = 0; i < 600 && Running(); ++i) {
            if (Shell("xdotool search --name '^Velmora$' >/dev/null 2>&1") == 0) {
                Shell("xdotool search --name '^Velmora$' windowfocus >/dev/null 2>&1");
                return true;
            }
            Sleep(0.1);
        }
        return false;
    }

    // The exit status once the game has ended by itself, within the given time; -1 if it did not (it is
    // then killed) or did not exit normally.
    int WaitForExit(double seconds) {
        for (int i = 0; i < seconds * 10 && Running(); ++i) {
            Sleep(0.1);
        }
        if (Running()) {
            return -1;
        }
        return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
    }

    // Sends the game a signal, while it runs.
    void Signal(int signal) {
        if (Running()) {
            kill(pid_, signal);
        }
    }

private:
    bool Running() {
        if (pid_ <= 0 || exited_) {
            return false;
        }
        if (waitpid(pid_, &status_, WNOHANG) == pid_) {
            exited_ = true;
        }
        return !exited_;
    }

    pid_t pid_ = -1;
    bool exited_ = false;
    int status_ = 0;
};

}  // namespace port
