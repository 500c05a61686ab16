// Writes one trace record as a JSON line, field by field in the fixed order other tools read.
#include <algorithm>
#include <charconv>
#include <string_view>
#include <vector>

#include "platform/port/fnv.h"
#include "replay/trace.h"

namespace {

// Appends into one growing string; numbers go through to_chars on the stack.
struct LineOut {
    // Borrowed from the caller, and only ever appended to.
    std::string* out;

    void Raw(const char* text, size_t size) { out->append(text, size); }
    // N counts the literal's closing zero, which must not reach the line, hence N - 1. Meant for
    // literals only: a partly filled char array would be appended to its full size.
    template <size_t N>
    void Lit(const char (&text)[N]) {
        out->append(text, N - 1);
    }
    template <typename T>
    void Num(T value) {
        // The longest 64-bit integer takes 20 characters, sign included, so to_chars cannot run
        // out of room and its error code needs no test.
        char digits[24];
        auto result = std::to_chars(digits, digits + sizeof digits, value);
        out->append(digits, static_cast<size_t>(result.ptr - digits));
    }
    void Bool(bool value) {
        if (value) {
            Lit("true");
        } else {
            Lit("false");
        }
    }
    // Written as a string because many JSON readers keep numbers as doubles, which are exact only
    // up to 2^53. The 18 characters are 16 hex digits and two quotes.
    void Hash(uint64_t value) {
        char text[18];
        text[0] = '"';
        HashHexInto(value, text + 1);
        text[17] = '"';
        Raw(text, sizeof text);
    }
    // `,"name":` (or `{"name":` for an object's first member).
    void Key(char before, const char* name) {
        out->push_back(before);
        out->push_back('"');
        // Copied without JSON escaping, so a field name must hold no quote or backslash.
        out->append(name);
        Lit("\":");
    }
    void Anim(const int32_t anim[3]) {
        Lit("[");
        Num(anim[0]);
        Lit(",");
        Num(anim[1]);
        Lit(",");
        Num(anim[2]);
        Lit("]");
    }
};

}  // namespace

// Exactly one of the two pointers is set in each entry: AppendTraceLine tests number and, when it
// is null, uses flag without a test. The size stands here and in trace.h; raising it without
// adding an entry would leave one with null pointers.
const TraceStateField TRACE_STATE_FIELDS[22] = {
    {"sceneNo", &TraceFrame::sceneNo, nullptr},           {"titleState", &TraceFrame::titleState, nullptr},
    {"titlePhase", &TraceFrame::titlePhase, nullptr},     {"waveTimer", &TraceFrame::waveTimer, nullptr},
    {"recordValue", &TraceFrame::recordValue, nullptr},   {"gameState", &TraceFrame::gameState, nullptr},
    {"gameSubState", &TraceFrame::gameSubState, nullptr}, {"stageResult", &TraceFrame::stageResult, nullptr},
    {"pauseFlag", nullptr, &TraceFrame::pauseFlag},       {"paletteUpdate", nullptr, &TraceFrame::paletteUpdate},
    {"stageNo", &TraceFrame::stageNo, nullptr},           {"lives", &TraceFrame::lives, nullptr},
    {"lightGauge", &TraceFrame::lightGauge, nullptr},     {"exitChance", &TraceFrame::exitChance, nullptr},
    {"exitRevealed", nullptr, &TraceFrame::exitRevealed}, {"cameraX", &TraceFrame::cameraX, nullptr},
    {"cameraY", &TraceFrame::cameraY, nullptr},           {"clearPhase", &TraceFrame::clearPhase, nullptr},
    {"bannerWidth", &TraceFrame::bannerWidth, nullptr},   {"bannerHeight", &TraceFrame::bannerHeight, nullptr},
    {"deathPhase", &TraceFrame::deathPhase, nullptr},     {"deathTimer", &TraceFrame::deathTimer, nullptr},
};

// The anim array is no plain number, so it is not listed; AppendTraceLine and TraceFieldsHelp each
// add it after these fields.
const TracePlayerField TRACE_PLAYER_FIELDS[5] = {
    {"x", &TracePlayer::x},   {"y", &TracePlayer::y},           {"vx", &TracePlayer::vx},
    {"vy", &TracePlayer::vy}, {"facing", &TracePlayer::facing},
};

const TraceEnemyField TRACE_ENEMY_FIELDS[11] = {
    {"x", &TraceEnemy::x},
    {"y", &TraceEnemy::y},
    {"facing", &TraceEnemy::facing},
    {"wait", &TraceEnemy::wait},
    {"behaviour", &TraceEnemy::behaviour},
    {"appearance", &TraceEnemy::appearance},
    {"speed", &TraceEnemy::speed},
    {"range", &TraceEnemy::range},
    {"counter", &TraceEnemy::counter},
    {"targetX", &TraceEnemy::targetX},
    {"targetY", &TraceEnemy::targetY},
};

// These counts are members of TraceFrame itself, so Members is given the whole frame as its
// record.
const TraceTileField TRACE_TILE_FIELDS[3] = {
    {"closed", &TraceFrame::tilesClosed},
    {"opened", &TraceFrame::tilesOpened},
    {"exit", &TraceFrame::tilesExit},
};

namespace {

// `{"a":1,"b":2`: an object's members from one of the lists above, its closing brace left to the caller.
template <typename Record, typename Field, size_t N>
void Members(LineOut& o, const Record& record, const Field (&fields)[N]) {
    // The first key brings the opening brace and later ones a comma, so no separate test for the
    // first member is needed.
    char before = '{';
    for (const Field& field : fields) {
        o.Key(before, field.name);
        o.Num(record.*field.value);
        before = ',';
    }
}

}  // namespace

// The order of the calls is the order on the line. Whatever is not in the field lists (frame,
// clock, anim, sounds, rng and the hashes) is named by hand here and again in TraceFieldsHelp, so
// both must change together.
void AppendTraceLine(std::string* out, const TraceFrame& f) {
    LineOut o{out};
    o.Lit("{\"frame\":");
    o.Num(f.frame);
    o.Lit(",\"clock\":");
    o.Num(f.clock);
    for (const TraceStateField& field : TRACE_STATE_FIELDS) {
        o.Key(',', field.name);
        if (field.number != nullptr) {
            o.Num(f.*field.number);
        } else {
            o.Bool(f.*field.flag);
        }
    }
    o.Lit(",\"player\":");
    Members(o, f.player, TRACE_PLAYER_FIELDS);
    o.Lit(",\"anim\":");
    o.Anim(f.player.anim);
    // The brace closes the player object that Members left open.
    o.Lit("},\"enemies\":[");
    // A comma goes before every element but the first; with no enemies the result is an empty
    // array.
    bool first = true;
    for (const TraceEnemy& e : f.enemies) {
        if (!first) {
            o.Lit(",");
        }
        first = false;
        Members(o, e, TRACE_ENEMY_FIELDS);
        o.Lit(",\"anim\":");
        o.Anim(e.anim);
        o.Lit("}");
    }
    o.Lit("],\"tiles\":");
    Members(o, f, TRACE_TILE_FIELDS);
    o.Lit("},\"sounds\":[");
    first = true;
    for (int32_t id : f.sounds) {
        if (!first) {
            o.Lit(",");
        }
        first = false;
        o.Num(id);
    }
    o.Lit("],\"rng\":");
    o.Num(f.rng);
    o.Lit(",\"screen\":");
    o.Hash(f.screen);
    o.Lit(",\"palette\":");
    o.Hash(f.palette);
    o.Lit("}\n");
}

// Collects one item per field or object, joins them into one long sentence, then breaks that into
// lines.
std::string TraceFieldsHelp() {
    std::vector<std::string> items = {"frame", "clock (ms at which the frame started)"};
    for (const TraceStateField& field : TRACE_STATE_FIELDS) {
        items.emplace_back(field.name);
    }
    // Each name is followed by a comma and a space, so the closing text can go on with one more
    // member, such as anim.
    auto object = [](const char* opening, const auto& fields, const char* closing) {
        std::string item = opening;
        for (const auto& field : fields) {
            item += field.name;
            item += ", ";
        }
        return item + closing;
    };
    items.push_back(object("player {", TRACE_PLAYER_FIELDS, "anim [number, frame, tick]}"));
    items.push_back(object("enemies [{", TRACE_ENEMY_FIELDS, "anim}] in list order"));
    items.push_back(object("tiles {", TRACE_TILE_FIELDS, ""));
    // The tiles have no further member, so the trailing comma and space are replaced by the brace:
    // "tiles {closed, opened, exit}".
    items.back().replace(items.back().size() - 2, 2, "}");
    items.emplace_back("sounds (ids played since the previous line)");
    items.emplace_back("rng");
    items.emplace_back("screen and palette (64-bit FNV-1a as 16 hex digits)");

    std::string flat = "Trace fields, in order:";
    for (size_t i = 0; i < items.size(); ++i) {
        flat += ' ' + items[i] + (i + 1 < items.size() ? "," : ".");
    }
    flat += " Coordinates are raw 16.16 values.";

    // Wrapped between words at 104 columns.
    std::string text;
    std::string line;
    size_t start = 0;
    while (start < flat.size()) {
        // After the last word find answers npos, which min cuts to the text's length; start then
        // passes the end and the loop stops.
        size_t end = std::min(flat.find(' ', start), flat.size());
        std::string_view word(flat.data() + start, end - start);
        // The 1 is the space between: a line of 98 takes a word of 5 (104 in all), but a word of 6
        // starts a new line. A word longer than 104 would get a line of its own, uncut.
        if (!line.empty() && line.size() + 1 + word.size() > 104) {
            text += line + '\n';
            line.clear();
        }
        if (!line.empty()) {
            line += ' ';
        }
        line += word;
        start = end + 1;
    }
    // The loop stores a line only when the next word does not fit, so the last one is still
    // waiting here.
    return text + line + '\n';
}
