// The game code stays on its side of the platform layer and its folders stay in layers: it never includes
// SDL, never reads the real clock or the C library's random generator, and opens no file by itself (files,
// the clock and chance go through src/platform and the game's own generator, so the memory device and the
// replay tool see all of it); a folder includes only its own headers and those of the layers below it,
// never a device's private headers; and the platform includes nothing of the game.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Forbidden {
    const char* what;
    std::regex pattern;
};

// Calls check(number, line) for every line of the text, numbered from 1.
template <typename Check>
void EachLine(const std::string& text, Check check) {
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        check(++number, line);
    }
}

std::vector<std::string> Violations(const std::string& text, const std::vector<Forbidden>& rules) {
    std::vector<std::string> found;
    EachLine(text, [&](int number, const std::string& line) {
        const std::string code = line.substr(0, line.find("//"));
        for (const Forbidden& rule : rules) {
            if (std::regex_search(code, rule.pattern)) {
                found.push_back(std::to_string(number) + ": " + rule.what + ": " + line);
            }
        }
    });
    return found;
}

const std::vector<Forbidden>& Rules() {
    static const std::vector<Forbidden> rules = {
        {"SDL header", std::regex(R"(#\s*include\s*[<"]SDL)")},
        {"real clock", std::regex(R"(#\s*include\s*<(chrono|ctime|time\.h|sys/time\.h)>)")},
        {"C random generator", std::regex(R"(#\s*include\s*<random>|\b(s?rand|random_device)\s*\()")},
        {"clock call", std::regex(R"(\b(time|clock|gettimeofday|clock_gettime)\s*\()")},
        {"file opened directly", std::regex(R"(#\s*include\s*<(fstream|filesystem)>|\bfopen\s*\()")},
        {"device-private header",
         std::regex(R"(#\s*include\s*"platform/((sdl|headless|web)/|device\.h|\w+_internal\.h))")},
    };
    return rules;
}

// The layers, lowest first: a folder may include its own headers and those of lower layers only. The
// three folders of the second layer stand side by side and include none of each other.
int Layer(const std::string& folder) {
    static const std::vector<std::vector<std::string>> layers = {
        {"platform"}, {"common"}, {"graphics", "sound", "input"}, {"stage"}, {"actors"}, {"flow"}, {"shell"},
    };
    for (size_t i = 0; i < layers.size(); ++i) {
        for (const std::string& name : layers[i]) {
            if (name == folder) {
                return int(i);
            }
        }
    }
    return -1;
}

// Includes of `folder`'s file against the layers: a higher layer, or a folder beside it.
std::vector<std::string> LayerViolations(const std::string& folder, const std::string& text) {
    static const std::regex include(R"(^\s*#\s*include\s*"(\w+)/)");
    std::vector<std::string> found;
    EachLine(text, [&](int number, const std::string& line) {
        std::smatch match;
        if (!std::regex_search(line, match, include)) {
            return;
        }
        const std::string target = match[1];
        const int from = Layer(folder);
        const int to = Layer(target);
        if (target != folder && to >= 0 && to >= from) {
            found.push_back(std::to_string(number) + ": " + folder + " includes " + target +
                            (to > from ? ", a higher layer: " : ", a folder beside it: ") + line);
        }
    });
    return found;
}

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(Boundary, TheRulesCatchWhatTheyAreFor) {
    EXPECT_EQ(Violations("#include <SDL2/SDL.h>\nint x = rand();\nauto f = fopen(p, \"rb\");\n", Rules()).size(), 3u);
    EXPECT_EQ(Violations("#include \"platform/headless/headless.h\"\n#include \"platform/device.h\"\n"
                         "#include \"platform/display_internal.h\"\n#include \"platform/sdl/sdl_device.h\"\n",
                         Rules())
                  .size(),
              4u);
    EXPECT_TRUE(Violations("int32_t r = Rand(); // not rand()\nint32_t t = ClockNow();\n"
                           "#include \"platform/display.h\"\n",
                           Rules())
                    .empty());

    EXPECT_EQ(LayerViolations("graphics", "#include \"shell/shell.h\"\n#include \"sound/sound.h\"\n").size(), 2u);
    EXPECT_EQ(LayerViolations("stage", "#include \"actors/enemy.h\"\n").size(), 1u);
    EXPECT_EQ(LayerViolations("platform", "#include \"shell/shell.h\"\n").size(), 1u);
    EXPECT_TRUE(LayerViolations("actors",
                                "#include \"actors/actor.h\"\n#include \"stage/stage.h\"\n"
                                "#include \"input/pad.h\"\n#include \"platform/memory.h\"\n"
                                "#include <cstdint>\n")
                    .empty());
}

TEST(Boundary, GameFoldersUseOnlyThePlatformLayerAndTheLayersBelow) {
    const char* folders[] = {"common", "shell", "graphics", "sound", "input", "flow", "stage", "actors"};
    int files = 0;
    for (const char* folder : folders) {
        for (const auto& entry : fs::directory_iterator(fs::path(VELMORA_SOURCE_DIR) / "src" / folder)) {
            const std::string text = ReadAll(entry.path());
            for (const std::string& v : Violations(text, Rules())) {
                ADD_FAILURE() << entry.path().string() << ":" << v;
            }
            for (const std::string& v : LayerViolations(folder, text)) {
                ADD_FAILURE() << entry.path().string() << ":" << v;
            }
            ++files;
        }
    }
    EXPECT_GT(files, 30);
}

TEST(Boundary, ThePlatformIncludesNothingOfTheGame) {
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(VELMORA_SOURCE_DIR) / "src" / "platform")) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_regular_file() || !(name.ends_with(".cpp") || name.ends_with(".h"))) {
            continue;
        }
        for (const std::string& v : LayerViolations("platform", ReadAll(entry.path()))) {
            ADD_FAILURE() << entry.path().string() << ":" << v;
        }
        ++files;
    }
    EXPECT_GT(files, 20);
}

}  // namespace
