// The game code stays on its side of the platform layer and its folders stay in layers: it never includes
// SDL, never reads the real clock or the C library's random generator, and opens no file by itself (files,
// the clock and chance go through src/platform and the game's own generator, so the memory device and the
// replay tool see all of it); it includes of the platform only the core's headers, never the port
// layer's or a device's. Every folder of src/ and tools/ includes only its own headers and those of the
// layers below it: within the platform the core, then the port layer, then the devices; above it the
// game; above that the tools, which nothing in src/ includes. And no two files of one folder call into
// each other (each defining a function the other calls): one of them belongs below the other.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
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
        {"a header behind the platform's boundary",
         std::regex(R"(#\s*include\s*"platform/((sdl|headless|web|port|host)/|device\.h|\w+_internal\.h))")},
    };
    return rules;
}

// The layers, lowest first, as folders of src/ (and of tools/ for the last): a folder may include its
// own headers and those of lower layers only. Folders of one layer stand side by side and include none
// of each other.
int Layer(const std::string& folder) {
    static const std::vector<std::vector<std::string>> layers = {
        {"platform/host"},                                      // what Linux and Windows do differently
        {"platform"},                                           // the platform core: the game's interface
        {"platform/port"},                                      // the port layer
        {"platform/headless", "platform/sdl", "platform/web"},  // the devices
        {"common"},
        {"graphics", "sound", "input"},
        {"stage"},
        {"actors"},
        {"flow"},
        {"shell"},
        {"replay", "datagen", "sitepack"},  // tools/
    };
    for (size_t i = 0; i < layers.size(); ++i) {
        if (std::find(layers[i].begin(), layers[i].end(), folder) != layers[i].end()) {
            return int(i);
        }
    }
    return -1;
}

// Includes of a file of `folder` against the layers: a higher layer, or a folder beside it. A header
// named without a folder is the including folder's own.
std::vector<std::string> LayerViolations(const std::string& folder, const std::string& text) {
    static const std::regex include(R"(^\s*#\s*include\s*"([^"]+)/[^"/]+")");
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

// ---- Which functions a file defines and which it calls --------------------------------------------

// The code without comments, string and character literals and preprocessor lines (newlines kept).
std::string CodeOnly(const std::string& text) {
    std::string out;
    size_t i = 0;
    bool lineStart = true;
    while (i < text.size()) {
        const char c = text[i];
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        if (lineStart && (c == ' ' || c == '\t')) {
            out += c;
            ++i;
            continue;
        }
        if (lineStart && c == '#') {  // a directive, with its continued lines
            while (i < text.size() && !(text[i] == '\n' && text[i - 1] != '\\')) ++i;
            continue;
        }
        lineStart = false;
        if (c == '/' && next == '/') {
            while (i < text.size() && text[i] != '\n') ++i;
        } else if (c == '/' && next == '*') {
            const size_t end = text.find("*/", i + 2);
            for (size_t k = i; k < std::min(end == std::string::npos ? text.size() : end + 2, text.size()); ++k) {
                if (text[k] == '\n') out += '\n';
            }
            i = end == std::string::npos ? text.size() : end + 2;
        } else if (c == 'R' && next == '"' && (i == 0 || !std::isalnum(static_cast<unsigned char>(text[i - 1])))) {
            const size_t open = std::min(text.find('(', i), text.size());
            std::string close = ")";
            close.append(text, i + 2, open - (i + 2));
            close += '"';
            const size_t end = text.find(close, open);
            i = end == std::string::npos ? text.size() : end + close.size();
            out += "\"\"";
        } else if (c == '"' || c == '\'') {
            ++i;
            while (i < text.size() && text[i] != c) i += text[i] == '\\' ? 2 : 1;
            ++i;
            out += "\"\"";
        } else {
            if (c == '\n') lineStart = true;
            out += c;
            ++i;
        }
    }
    return out;
}

struct Facts {
    std::set<std::string> defines;  // functions other files may call
    std::set<std::string> own;      // every function it defines, its file-local ones too
    std::set<std::string> calls;
};

bool IsWord(const std::string& token) {
    return !token.empty() && (std::isalpha(static_cast<unsigned char>(token[0])) || token[0] == '_');
}

Facts FactsOf(const std::string& text) {
    static const std::set<std::string> notCalls = {
        "if",       "for",   "while",       "switch",           "return",        "sizeof",       "alignof",
        "decltype", "catch", "static_cast", "reinterpret_cast", "const_cast",    "dynamic_cast", "noexcept",
        "throw",    "new",   "delete",      "typeid",           "static_assert", "alignas",      "operator"};
    std::vector<std::string> tokens;
    const std::string code = CodeOnly(text);
    for (size_t i = 0; i < code.size();) {
        const unsigned char c = static_cast<unsigned char>(code[i]);
        if (std::isalpha(c) || c == '_') {
            size_t end = i;
            while (end < code.size() && (std::isalnum(static_cast<unsigned char>(code[end])) || code[end] == '_'))
                ++end;
            tokens.push_back(code.substr(i, end - i));
            i = end;
        } else if (std::isspace(c) || std::isdigit(c)) {
            ++i;
        } else {
            tokens.emplace_back(1, code[i++]);
        }
    }
    enum Scope { NAMED, ANONYMOUS, CLASS, BODY };
    std::vector<Scope> scopes;
    std::vector<std::string> statement;  // the tokens since the last ; { or } where declarations stand
    int parens = 0;                      // open parentheses in that statement
    Facts facts;
    const auto atDeclarations = [&] { return scopes.empty() || scopes.back() == NAMED || scopes.back() == ANONYMOUS; };
    for (size_t t = 0; t < tokens.size(); ++t) {
        const std::string& token = tokens[t];
        if (!atDeclarations()) {
            if (token == "{") {
                scopes.push_back(BODY);
            } else if (token == "}") {
                scopes.pop_back();
                statement.clear();
            } else if (IsWord(token) && t + 1 < tokens.size() && tokens[t + 1] == "(" && notCalls.count(token) == 0 &&
                       !(t > 0 && (tokens[t - 1] == "." || (tokens[t - 1] == ">" && t > 1 && tokens[t - 2] == "-")))) {
                facts.calls.insert(token);
            }
            continue;
        }
        if (token == "(") ++parens;
        if (token == ")") --parens;
        if (token == ";" || token == "}") {
            if (token == "}" && !scopes.empty()) scopes.pop_back();
            statement.clear();
            parens = 0;
            continue;
        }
        if (token != "{") {
            statement.push_back(token);
            continue;
        }
        // A brace where declarations stand: what does it open?
        const auto has = [&](const char* word) {
            return std::find(statement.begin(), statement.end(), word) != statement.end();
        };
        const auto firstParen = std::find(statement.begin(), statement.end(), "(");
        const bool assigned = std::find(statement.begin(), firstParen, "=") != firstParen;
        if (parens > 0) {
            scopes.push_back(BODY);  // braces inside a macro's arguments (EM_JS)
            continue;
        }
        if (!statement.empty() && statement[0] == "namespace") {
            scopes.push_back(statement.size() == 1 ? ANONYMOUS : NAMED);
        } else if (statement.size() == 1 && statement[0] == "extern") {
            scopes.push_back(NAMED);  // extern "C" { ... }
        } else if (!assigned && firstParen != statement.begin() && firstParen != statement.end() &&
                   IsWord(*(firstParen - 1)) && !has("class") && !has("struct") && !has("union") && !has("enum")) {
            const std::string& name = *(firstParen - 1);
            const bool qualified = firstParen - statement.begin() >= 2 && *(firstParen - 2) == ":";
            facts.own.insert(name);
            if (!qualified && name != "operator" && !has("static") &&
                scopes.end() == std::find(scopes.begin(), scopes.end(), ANONYMOUS)) {
                facts.defines.insert(name);
            }
            scopes.push_back(BODY);
        } else if (!assigned && (has("class") || has("struct") || has("union") || has("enum"))) {
            scopes.push_back(CLASS);
        } else {
            scopes.push_back(BODY);  // an initializer
        }
        statement.clear();
        parens = 0;
    }
    return facts;
}

// Pairs of files that call into each other, each named with a function of the other it calls.
std::vector<std::string> MutualCalls(const std::map<std::string, std::string>& files) {
    std::map<std::string, Facts> facts;
    for (const auto& [name, text] : files) facts[name] = FactsOf(text);
    const auto callsInto = [&](const std::string& from, const std::string& to) -> std::string {
        for (const std::string& called : facts[from].calls) {
            if (facts[to].defines.count(called) != 0 && facts[from].own.count(called) == 0) return called;
        }
        return "";
    };
    std::vector<std::string> found;
    for (auto a = facts.begin(); a != facts.end(); ++a) {
        for (auto b = std::next(a); b != facts.end(); ++b) {
            const std::string ab = callsInto(a->first, b->first);
            const std::string ba = callsInto(b->first, a->first);
            if (!ab.empty() && !ba.empty()) {
                found.push_back(a->first + " calls " + ab + " of " + b->first + ", which calls " + ba + " of it");
            }
        }
    }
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
                         "#include \"platform/display_internal.h\"\n#include \"platform/sdl/sdl_device.h\"\n"
                         "#include \"platform/port/bindings.h\"\n#include \"platform/host/host.h\"\n",
                         Rules())
                  .size(),
              6u);
    EXPECT_TRUE(Violations("int32_t r = Rand(); // not rand()\nint32_t t = ClockNow();\n"
                           "#include \"platform/display.h\"\n",
                           Rules())
                    .empty());

    EXPECT_EQ(LayerViolations("graphics", "#include \"shell/shell.h\"\n#include \"sound/sound.h\"\n").size(), 2u);
    EXPECT_EQ(LayerViolations("stage", "#include \"actors/enemy.h\"\n").size(), 1u);
    EXPECT_EQ(LayerViolations("platform", "#include \"shell/shell.h\"\n").size(), 1u);
    // Within the platform: the core below the port layer, the port layer below the devices; the tools
    // above everything.
    EXPECT_EQ(LayerViolations("platform", "#include \"platform/port/port.h\"\n#include \"platform/sdl/x.h\"\n").size(),
              2u);
    EXPECT_EQ(LayerViolations("platform/port", "#include \"platform/web/web_device.h\"\n").size(), 1u);
    EXPECT_EQ(LayerViolations("platform/sdl", "#include \"platform/headless/headless.h\"\n").size(), 1u);
    EXPECT_EQ(LayerViolations("platform/sdl", "#include \"replay/script.h\"\n").size(), 1u);
    EXPECT_EQ(LayerViolations("replay", "#include \"datagen/art.h\"\n").size(), 1u);
    EXPECT_TRUE(LayerViolations("platform/sdl",
                                "#include \"platform/port/port.h\"\n#include \"platform/window.h\"\n"
                                "#include \"platform/host/host.h\"\n#include \"sdl_wm.h\"\n")
                    .empty());
    EXPECT_TRUE(LayerViolations("replay",
                                "#include \"shell/shell.h\"\n#include \"platform/headless/headless.h\"\n"
                                "#include \"replay/trace.h\"\n")
                    .empty());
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

// The C++ files of src/ and tools/, by folder (relative to src/ or tools/), each with its text.
std::map<std::string, std::map<std::string, std::string>> SourceFolders() {
    std::map<std::string, std::map<std::string, std::string>> folders;
    for (const char* root : {"src", "tools"}) {
        const fs::path top = fs::path(VELMORA_SOURCE_DIR) / root;
        for (const auto& entry : fs::recursive_directory_iterator(top)) {
            const std::string name = entry.path().filename().string();
            if (!entry.is_regular_file() || !(name.ends_with(".cpp") || name.ends_with(".h"))) {
                continue;
            }
            const std::string folder = entry.path().parent_path().lexically_relative(top).generic_string();
            folders[folder == "." ? "" : folder][name] = ReadAll(entry.path());
        }
    }
    return folders;
}

TEST(Boundary, EveryFolderIncludesOnlyItsOwnAndLowerLayers) {
    int files = 0;
    for (const auto& [folder, texts] : SourceFolders()) {
        if (folder.empty()) {
            continue;  // src/main.cpp: the program itself, above everything
        }
        EXPECT_GE(Layer(folder), 0) << folder << " has no row in the table of layers";
        for (const auto& [name, text] : texts) {
            for (const std::string& v : LayerViolations(folder, text)) {
                ADD_FAILURE() << folder << "/" << name << ":" << v;
            }
            ++files;
        }
    }
    EXPECT_GT(files, 150);
}

TEST(Boundary, TheCallCheckSeesFilesThatCallIntoEachOther) {
    const std::map<std::string, std::string> pair = {
        {"a.cpp",
         "#include \"a.h\"\nnamespace {\nint Helper() { return 1; }\n}\nint Alpha(int x) {\n  // Beta(0) in words\n"
         "  return Beta(x) + Helper();\n}\n"},
        {"b.cpp",
         "static int Quiet() { return 2; }\nint Beta(int x) {\n  const char* s = \"Gamma(\";\n"
         "  return x > 0 ? Alpha(x - 1) : Quiet();\n}\n"},
        {"c.cpp",
         "struct Box { int Get() { return Alpha(1); } };\nint Gamma() { return Box().Get() + Beta(2); }\n"
         "int Delta() { return Helper() + Quiet(); }\n"},
    };
    EXPECT_EQ(MutualCalls(pair), std::vector<std::string>{"a.cpp calls Beta of b.cpp, which calls Alpha of it"});
    // One way only, file-local functions of the same name, and a member called by its object, are no pair.
    EXPECT_TRUE(
        MutualCalls({{"x.cpp", "int X() { return Y(); }\n"}, {"y.cpp", "int Y() { return x.X(); }\n"}}).empty());
    EXPECT_TRUE(MutualCalls({{"x.cpp", "namespace {\nint F() { return G(); }\n}\nint X() { return F(); }\n"},
                             {"y.cpp", "namespace {\nint G() { return F(); }\n}\nint Y() { return X() + G(); }\n"}})
                    .empty());
    // Definitions across lines and inside a named namespace; EM_JS's script and calls inside lambdas.
    EXPECT_EQ(MutualCalls({{"m.cpp", "namespace n {\nvoid M(int a,\n       int b) {\n  auto f = [] { N(); };\n}\n}\n"},
                           {"n.cpp", "EM_JS(void, J, (), { M(1, 2); });\nvoid N() {\n  M(1, 2);\n}\n"}})
                  .size(),
              1u);
}

TEST(Boundary, NoTwoFilesOfOneFolderCallIntoEachOther) {
    for (const auto& [folder, texts] : SourceFolders()) {
        for (const std::string& pair : MutualCalls(texts)) {
            ADD_FAILURE() << (folder.empty() ? "src" : folder) << ": " << pair;
        }
    }
}

}  // namespace
