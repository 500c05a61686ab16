// Running a shell command from a test (ImageMagick, xprop, xdotool, ...) and reading what it printed.
#pragma once
#include <cstdio>
#include <string>

// Runs the command; its whole standard output goes into *out. True when it exited with status 0.
inline bool RunCommand(const std::string& command, std::string* out) {
    out->clear();
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return false;
    }
    char buffer[65536];
    size_t got = 0;
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        out->append(buffer, got);
    }
    return pclose(pipe) == 0;
}

// The command's standard output, whatever its exit status; empty when it could not be started.
inline std::string CommandOutput(const std::string& command) {
    std::string out;
    RunCommand(command, &out);
    return out;
}
