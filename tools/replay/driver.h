// The run driver: the whole program on the memory device, fed frame by frame from a script.
#pragma once
#include <cstdint>
#include <string>

struct ReplayOptions {
    std::string dataDir;
    std::string inputPath;
    bool hasClock = false;
    uint32_t clock = 0;
    bool hasFrames = false;
    uint64_t frames = 0;
    uint32_t refreshHz = 60;
    std::string tracePath;   // empty: no trace
    std::string screensDir;  // empty: no pictures
    std::string apngPath;    // empty: no animated picture
    uint64_t every = 1;      // pictures of every K-th frame
    uint64_t from = 1;       // pictures of frames from .. to only
    uint64_t to = UINT64_MAX;
    int scale = 1;  // the animated picture's pixels enlarged this many times
};

// Reads the script, starts the program in the data folder and runs it to its end. Answers the
// program's exit status; 2 when the script or the options are bad (before the program starts), 1 when
// the trace or a picture could not be written.
int RunReplay(const ReplayOptions& options);
