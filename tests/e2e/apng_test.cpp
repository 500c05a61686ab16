// velmora-replay --apng: the animated picture, read back by an independent decoder (Pillow), shows at
// every chosen frame's time exactly the picture --screens writes for that frame.
#include <gtest/gtest.h>

#include "support/command_output.h"

#include "e2e/replay_run.h"

namespace {

using namespace e2e;

// The title, a game started, a walk up and right with two objects opened: the light stays within one
// level from frame 140 to 164 and changes several times after frame 176.
const char WALK[] = "clock 4242\n45\n1 z\n1\n1 z\n91\n8 up\n28 right\n1 z\n29\n4 right\n28 up\n1 z\n29\n";

// Runs Debian's python3 (which has python3-pil) on the checker; its output, and whether it passed.
bool CheckApng(const fs::path& apng, const fs::path& screens, const std::string& every, const std::string& scale,
               std::string* output) {
    const std::string command = "/usr/bin/python3 " + Quote(VELMORA_TEST_DIR "/apng_check.py") + " " +
                                Quote(apng.string()) + " " + Quote(screens.string()) + " " + every + " " + scale +
                                " 2>&1";
    return RunCommand(command, output);
}

TEST(E2eApng, EveryFrameIsTheReplaysPicture) {
    struct {
        const char* from;
        const char* to;
        const char* every;
        const char* scale;
        const char* mode;  // Pillow's name for the colour type the frames need
    } cases[] = {
        {"141", "164", "1", "2", "P"},    // one light level: 8-bit indexed, doubled
        {"100", "267", "3", "1", "RGB"},  // the title's fade-out, the stage's fade-in, the light running down
    };
    GameCopy game;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("frames ") + c.from + ".." + c.to + " every " + c.every + " scale " + c.scale);
        const fs::path apng = game.file("run.png");
        const fs::path screens = game.file("screens");
        fs::remove_all(screens);
        const std::string range = std::string(" --every ") + c.every + " --from " + c.from + " --to " + c.to;
        Outcome run = RunReplay(game, WALK,
                                "--apng " + Quote(apng.string()) + " --scale " + c.scale + " --screens " +
                                    Quote(screens.string()) + range + " >/dev/null",
                                "trace.jsonl", false);
        ASSERT_EQ(run.status, 0) << run.errors;
        std::string output;
        ASSERT_TRUE(CheckApng(apng, screens, c.every, c.scale, &output))
            << output << "(Pillow comes with Debian's python3-pil: scripts/deps.sh installs it)";
        EXPECT_NE(output.find(std::string(" ") + c.mode + " "), std::string::npos) << output;
    }
}

TEST(E2eApng, ARunWithoutChosenFramesLeavesNoFile) {
    GameCopy game;
    const fs::path apng = game.file("run.png");
    Outcome run = RunReplay(game, "20\n", "--apng " + Quote(apng.string()) + " --from 30", "trace.jsonl", false);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.errors.find("no frame was chosen"), std::string::npos) << run.errors;
    EXPECT_FALSE(fs::exists(apng));
}

}  // namespace
