// The manual pages say what the programs' --help says: every option, key, file, variable and script
// instruction that --help lists is in the matching section of the page in the same words, and the page
// lists nothing that --help does not. So a change to either shows here.
#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/command_output.h"

namespace {

namespace fs = std::filesystem;

struct Entry {
    std::string term;
    std::string text;
};
using Table = std::vector<Entry>;

std::string Squeezed(const std::string& text) {
    std::string out;
    for (const char c : text) {
        const bool space = c == ' ' || c == '\t' || c == '\n';
        if (!space) {
            out += c;
        } else if (!out.empty() && out.back() != ' ') {
            out += ' ';
        }
    }
    if (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The list under the --help heading that starts with `heading` ("Options:", "Files in ...:"): lines of
// two spaces, the term, two spaces or more and its text, which deeper lines go on with (a term too long
// for its column stands alone, its text below). The list ends at the first line without indentation.
Table HelpTable(const std::string& help, const std::string& heading) {
    Table table;
    bool inside = false;
    for (const std::string& line : Lines(help)) {
        if (!inside) {
            inside = line.rfind(heading, 0) == 0 && line.size() > heading.size() &&
                     (line[heading.size()] == ':' || line[heading.size()] == ' ');
            continue;
        }
        if (line.rfind("   ", 0) == 0 && !table.empty()) {
            table.back().text += " " + line;
        } else if (line.rfind("  ", 0) == 0) {
            const std::string rest = line.substr(2);
            const size_t gap = rest.find("  ");
            table.push_back({Squeezed(rest.substr(0, gap)), gap == std::string::npos ? "" : rest.substr(gap)});
        } else {
            break;
        }
    }
    for (Entry& entry : table) entry.text = Squeezed(entry.text);
    return table;
}

// The words of one line of the manual page: the font macros it uses (.B and .I join their arguments
// with spaces, .BR, .BI and the like without) and the escapes (\- \e \& \(ga \(aq, font changes).
std::string RoffText(const std::string& line) {
    std::string words = line;
    bool join = true;
    if (!line.empty() && line[0] == '.') {
        const size_t space = line.find(' ');
        const std::string macro = line.substr(1, space == std::string::npos ? std::string::npos : space - 1);
        join = macro == "B" || macro == "I";
        std::vector<std::string> arguments;
        std::string current;
        bool quoted = false, any = false;
        for (size_t i = space == std::string::npos ? line.size() : space + 1; i < line.size(); ++i) {
            const char c = line[i];
            if (c == '"') {
                quoted = !quoted;
                any = true;
            } else if (c == ' ' && !quoted) {
                if (any) arguments.push_back(current);
                current.clear();
                any = false;
            } else {
                current += c;
                any = true;
            }
        }
        if (any) arguments.push_back(current);
        words.clear();
        for (const std::string& argument : arguments) words += (join && !words.empty() ? " " : "") + argument;
    }
    std::string out;
    for (size_t i = 0; i < words.size(); ++i) {
        if (words[i] != '\\' || i + 1 == words.size()) {
            out += words[i];
            continue;
        }
        const char next = words[++i];
        if (next == '-' || next == ' ') {
            out += next;
        } else if (next == 'e') {
            out += '\\';
        } else if (next == 'f' && i + 1 < words.size()) {
            ++i;  // a change of font
        } else if (next == '(' && i + 2 < words.size()) {
            const std::string name = words.substr(i + 1, 2);
            out += name == "ga" ? "`" : name == "aq" ? "'" : "?";
            i += 2;
        } else if (next != '&') {
            out += '?';  // an escape this reader does not know: it shows as a difference
        }
    }
    return out;
}

// The tagged paragraphs (.TP, the tag's line, the text) of the page's section `name` (.SH NAME).
Table ManualTable(const std::string& page, const std::string& name) {
    Table table;
    bool inside = false, tag = false, text = false;
    for (const std::string& line : Lines(page)) {
        if (line.rfind(".\\\"", 0) == 0) continue;
        if (line.rfind(".SH", 0) == 0) {
            inside = Squeezed(RoffText(line)) == name;
            tag = text = false;
            continue;
        }
        if (!inside) continue;
        const bool macro = !line.empty() && line[0] == '.';
        const std::string macroName = macro ? line.substr(1, line.find(' ') - 1) : "";
        if (macroName == "TP") {
            tag = true;
            text = false;
        } else if (tag) {
            table.push_back({Squeezed(RoffText(line)), ""});
            tag = false;
            text = true;
        } else if (macro && macroName != "B" && macroName != "I" && macroName != "BR" && macroName != "RB" &&
                   macroName != "BI" && macroName != "IB" && macroName != "IR" && macroName != "RI") {
            text = false;  // a paragraph of another kind
        } else if (text) {
            table.back().text = Squeezed(table.back().text + " " + RoffText(line));
        }
    }
    return table;
}

struct Page {
    fs::path program;
    const char* manual;
    std::vector<std::pair<std::string, std::string>> sections;  // the --help heading, the page's section
};

TEST(Manual, SaysWhatTheHelpSays) {
    const std::vector<Page> pages = {
        {fs::path(VELMORA_GAME_DIR) / "velmora",
         "velmora.6",
         {{"Options", "OPTIONS"}, {"Keys", "KEYS"}, {"Files", "FILES"}, {"Environment", "ENVIRONMENT"}}},
        {fs::path(VELMORA_BINARY_DIR) / "bin" / "velmora-replay",
         "velmora-replay.6",
         {{"Options", "OPTIONS"}, {"Script", "SCRIPT"}}},
    };
    for (const Page& page : pages) {
        SCOPED_TRACE(page.manual);
        if (!fs::exists(page.program)) {
            continue;  // a build without the SDL game
        }
        std::string help;
        ASSERT_TRUE(RunCommand("'" + page.program.string() + "' --help 2>&1", &help)) << help;
        const fs::path manual = fs::path(VELMORA_BINARY_DIR) / "packaging" / "man" / page.manual;
        std::ifstream in(manual);
        ASSERT_TRUE(in) << "no manual page " << manual;
        const std::string roff((std::istreambuf_iterator<char>(in)), {});
        for (const auto& [heading, section] : page.sections) {
            SCOPED_TRACE(section);
            const Table said = HelpTable(help, heading);
            const Table written = ManualTable(roff, section);
            ASSERT_FALSE(said.empty()) << "--help has no list under \"" << heading << "\":\n" << help;
            const auto find = [](const Table& table, const std::string& term) {
                for (const Entry& entry : table)
                    if (entry.term == term) return &entry;
                return static_cast<const Entry*>(nullptr);
            };
            for (const Entry& entry : said) {
                const Entry* match = find(written, entry.term);
                if (match == nullptr) {
                    ADD_FAILURE() << "the page lacks \"" << entry.term << "\": " << entry.text;
                } else {
                    EXPECT_EQ(match->text, entry.text) << entry.term;
                }
            }
            for (const Entry& entry : written) {
                EXPECT_NE(find(said, entry.term), nullptr) << "--help does not list \"" << entry.term << "\"";
            }
        }
    }
}

}  // namespace
