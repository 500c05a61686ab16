// The game code stays on its side of the platform layer: it never includes SDL, never reads the real
// clock or the C library's random generator, and opens no file by itself (files, the clock and chance go
// through src/platform and the game's own generator, so the memory device and the replay tool see all of it).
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

std::vector<std::string> Violations(const std::string& text, const std::vector<Forbidden>& rules) {
    std::vector<std::string> found;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        const std::string code = line.substr(0, line.find("//"));
        for (const Forbidden& rule : rules) {
            if (std::regex_search(code, rule.pattern)) {
                found.push_back(std::to_string(number) + ": " + rule.what + ": " + line);
            }
        }
    }
    return found;
}

const std::vector<Forbidden>& Rules() {
    static const std::vector<Forbidden> rules = {
        {"SDL header", std::regex(R"(#\s*include\s*[<"]SDL)")},
        {"real clock", std::regex(R"(#\s*include\s*<(chrono|ctime|time\.h|sys/time\.h)>)")},
        {"C random generator", std::regex(R"(#\s*include\s*<random>|\b(s?rand|random_device)\s*\()")},
        {"clock call", std::regex(R"(\b(time|clock|gettimeofday|clock_gettime)\s*\()")},
        {"file opened directly", std::regex(R"(#\s*include\s*<(fstream|filesystem)>|\bfopen\s*\()")},
    };
    return rules;
}

TEST(Boundary, TheRulesCatchWhatTheyAreFor) {
    EXPECT_EQ(Violations("#include <SDL2/SDL.h>\nint x = rand();\nauto f = fopen(p, \"rb\");\n", Rules()).size(), 3u);
    EXPECT_TRUE(Violations("int32_t r = Rand(); // not rand()\nint32_t t = ClockNow();\n", Rules()).empty());
}

TEST(Boundary, GameFoldersUseOnlyThePlatformLayer) {
    const char* folders[] = {"common", "shell", "graphics", "sound", "input", "flow", "stage", "actors"};
    int files = 0;
    for (const char* folder : folders) {
        for (const auto& entry : fs::directory_iterator(fs::path(VELMORA_SOURCE_DIR) / "src" / folder)) {
            std::ifstream in(entry.path());
            std::stringstream text;
            text << in.rdbuf();
            for (const std::string& v : Violations(text.str(), Rules())) {
                ADD_FAILURE() << entry.path().string() << ":" << v;
            }
            ++files;
        }
    }
    EXPECT_GT(files, 40);
}

}  // namespace
