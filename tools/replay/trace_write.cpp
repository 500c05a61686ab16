// Writes one trace record as a JSON line, field by field in the fixed order other tools read.
#include <charconv>

#include "replay/fnv.h"
#include "replay/trace.h"

namespace {

// Appends into one growing string; numbers go through to_chars on the stack.
struct LineOut {
    std::string* out;

    void Raw(const char* text, size_t size) { out->append(text, size); }
    template <size_t N>
    void Lit(const char (&text)[N]) {
        out->append(text, N - 1);
    }
    template <typename T>
    void Num(T value) {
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
    void Hash(uint64_t value) {
        char text[18];
        text[0] = '"';
        HashHexInto(value, text + 1);
        text[17] = '"';
        Raw(text, sizeof text);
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

void AppendTraceLine(std::string* out, const TraceFrame& f) {
    LineOut o{out};
    o.Lit("{\"frame\":");
    o.Num(f.frame);
    o.Lit(",\"clock\":");
    o.Num(f.clock);
    o.Lit(",\"sceneNo\":");
    o.Num(f.sceneNo);
    o.Lit(",\"titleState\":");
    o.Num(f.titleState);
    o.Lit(",\"titlePhase\":");
    o.Num(f.titlePhase);
    o.Lit(",\"waveTimer\":");
    o.Num(f.waveTimer);
    o.Lit(",\"recordValue\":");
    o.Num(f.recordValue);
    o.Lit(",\"gameState\":");
    o.Num(f.gameState);
    o.Lit(",\"gameSubState\":");
    o.Num(f.gameSubState);
    o.Lit(",\"stageResult\":");
    o.Num(f.stageResult);
    o.Lit(",\"pauseFlag\":");
    o.Bool(f.pauseFlag);
    o.Lit(",\"paletteUpdate\":");
    o.Bool(f.paletteUpdate);
    o.Lit(",\"stageNo\":");
    o.Num(f.stageNo);
    o.Lit(",\"lives\":");
    o.Num(f.lives);
    o.Lit(",\"lightGauge\":");
    o.Num(f.lightGauge);
    o.Lit(",\"exitChance\":");
    o.Num(f.exitChance);
    o.Lit(",\"exitRevealed\":");
    o.Bool(f.exitRevealed);
    o.Lit(",\"cameraX\":");
    o.Num(f.cameraX);
    o.Lit(",\"cameraY\":");
    o.Num(f.cameraY);
    o.Lit(",\"clearPhase\":");
    o.Num(f.clearPhase);
    o.Lit(",\"bannerWidth\":");
    o.Num(f.bannerWidth);
    o.Lit(",\"bannerHeight\":");
    o.Num(f.bannerHeight);
    o.Lit(",\"deathPhase\":");
    o.Num(f.deathPhase);
    o.Lit(",\"deathTimer\":");
    o.Num(f.deathTimer);
    o.Lit(",\"player\":{\"x\":");
    o.Num(f.player.x);
    o.Lit(",\"y\":");
    o.Num(f.player.y);
    o.Lit(",\"vx\":");
    o.Num(f.player.vx);
    o.Lit(",\"vy\":");
    o.Num(f.player.vy);
    o.Lit(",\"facing\":");
    o.Num(f.player.facing);
    o.Lit(",\"anim\":");
    o.Anim(f.player.anim);
    o.Lit("},\"enemies\":[");
    bool first = true;
    for (const TraceEnemy& e : f.enemies) {
        if (!first) {
            o.Lit(",");
        }
        first = false;
        o.Lit("{\"x\":");
        o.Num(e.x);
        o.Lit(",\"y\":");
        o.Num(e.y);
        o.Lit(",\"facing\":");
        o.Num(e.facing);
        o.Lit(",\"wait\":");
        o.Num(e.wait);
        o.Lit(",\"behaviour\":");
        o.Num(e.behaviour);
        o.Lit(",\"appearance\":");
        o.Num(e.appearance);
        o.Lit(",\"speed\":");
        o.Num(e.speed);
        o.Lit(",\"range\":");
        o.Num(e.range);
        o.Lit(",\"counter\":");
        o.Num(e.counter);
        o.Lit(",\"targetX\":");
        o.Num(e.targetX);
        o.Lit(",\"targetY\":");
        o.Num(e.targetY);
        o.Lit(",\"anim\":");
        o.Anim(e.anim);
        o.Lit("}");
    }
    o.Lit("],\"tiles\":{\"closed\":");
    o.Num(f.tilesClosed);
    o.Lit(",\"opened\":");
    o.Num(f.tilesOpened);
    o.Lit(",\"exit\":");
    o.Num(f.tilesExit);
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
