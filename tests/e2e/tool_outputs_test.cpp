// velmora-replay's outputs against its inputs: an output that is the script, another output, or a file
// the pictures would replace is refused before anything is made; outputs take the place of what stood
// there only once the run is over, and not at all when the data folder is not there; and a data folder
// the game cannot start from is named in plain words.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "e2e/replay_run.h"

namespace {

using namespace e2e;

// The files directly in the copy's folder, the game's own folder left out.
std::vector<std::string> Names(const GameCopy& game) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(game.file(""))) {
        const std::string name = entry.path().filename().string();
        if (name != "game") names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST(E2eToolOutputs, AnOutputThatMeetsTheScriptOrAnotherOutputIsRefusedAndNothingIsWritten) {
    GameCopy game;
    const std::string script = game.file("script.txt").string();
    const std::string shots = game.file("shots").string();
    fs::create_directory(shots);
    WriteFile(script, "10\n");  // rewritten in place by each run below, so the links stay links to it
    fs::create_hard_link(script, game.file("hard-link.txt"));
    const struct {
        std::string options;
        std::string message;
    } cases[] = {
        {"--trace " + Quote(script), "--trace " + script + " is the same file as --input"},
        {"--apng " + Quote(script), "--apng " + script + " is the same file as --input"},
        {"--trace " + Quote(game.file("hard-link.txt").string()), "is the same file as --input"},
        {"--trace " + Quote(game.file("run.out").string()) + " --apng " + Quote(game.file("run.out").string()),
         "--apng " + game.file("run.out").string() + " is the same file as --trace"},
        {"--screens " + Quote(shots) + " --every 1 --trace " + Quote(shots + "/frame-000002.bmp"), "lies in --screens"},
        {"--trace " + Quote(shots), "cannot create the trace " + shots + ": it is a folder"},
#ifndef _WIN32
        {"--trace " + Quote(game.file("soft-link.txt").string()), "is the same file as --input"},
        {"--trace /dev/null", "cannot create the trace /dev/null: it is not a plain file"},
        {"--apng /dev/stdout", "cannot create the animated picture /dev/stdout: it is not a plain file"},
#endif
    };
#ifndef _WIN32
    fs::create_symlink("script.txt", game.file("soft-link.txt"));
#endif
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        Outcome run = RunReplay(game, "10\n", c.options, "trace.jsonl", false);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
        EXPECT_EQ(ReadFile(game.file("script.txt")), "10\n") << "the script is as it was";
        EXPECT_FALSE(fs::exists(game.file("run.out")));
        EXPECT_TRUE(fs::is_empty(shots)) << "no picture was made";
    }
    // Nothing was made beside them, not even a temporary file.
    std::vector<std::string> names = {"hard-link.txt", "script.txt", "shots", "stderr.txt"};
#ifndef _WIN32
    names.push_back("soft-link.txt");
    std::sort(names.begin(), names.end());
#endif
    EXPECT_EQ(Names(game), names);
}

TEST(E2eToolOutputs, OldOutputsStayUntilTheRunIsOverAndAFailedStartIsNamedInPlainWords) {
    GameCopy game;
    const fs::path trace = game.file("old-trace.jsonl");
    const auto options = "--trace " + Quote(trace.string());
    // A data folder that is not there, or is a file: told before anything is made.
    for (const std::string& data : {game.file("nowhere").string(), game.file("old-trace.jsonl").string()}) {
        SCOPED_TRACE(data);
        WriteFile(trace, "old\n");
        const std::string command = Quote(REPLAY_TOOL) + " --data " + Quote(data) + " --input " +
                                    Quote(game.file("script.txt").string()) + " " + options + " 2>" + NOWHERE;
        WriteFile(game.file("script.txt"), "10\n");
        EXPECT_EQ(RunCommand(command), 2);
        EXPECT_EQ(ReadFile(trace), "old\n");
    }
    // A game that cannot start: the file that is missing is named, and the trace of its run has no frame.
    fs::remove_all(game.data() / "wave");
    Outcome failed = RunReplay(game, "10\n", options, "trace.jsonl", false);
    EXPECT_NE(failed.status, 0);
    EXPECT_NE(failed.status, 2);
    EXPECT_EQ(ReadFile(trace), "");
    EXPECT_NE(failed.errors.find("velmora-replay: Velmora could not start: its data file wave/"), std::string::npos)
        << failed.errors;
    EXPECT_NE(failed.errors.find("is missing from " + game.data().string()), std::string::npos) << failed.errors;
    // A run that shows frames puts its trace in the old one's place.
    GameCopy whole("whole");
    Outcome run = RunReplay(whole, "10\n", options, "trace.jsonl", false);
    ASSERT_EQ(run.status, 0) << run.errors;
    const std::string lines = ReadFile(trace);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 10);
}

TEST(E2eToolOutputs, AnEmptyDataFolderIsNamedInPlainWords) {
    GameCopy game;
    for (const char* entry : {"bmp", "wave", "data", "Setting.ini", "user_data"}) {
        fs::remove_all(game.data() / entry);
    }
    Outcome run = RunReplay(game, "10\n");
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.errors.find("its data file bmp/"), std::string::npos) << run.errors;
    EXPECT_NE(run.errors.find(" is missing from " + game.data().string() + ". "), std::string::npos) << run.errors;
    EXPECT_TRUE(run.frames.empty());
}

}  // namespace
