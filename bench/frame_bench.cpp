// velmora-bench-frame: a whole play frame on the memory device at stage 1 and stage 50 of the largest
// stage layout, the translucent copy of one enemy cell beside a plain per-pixel loop and an eight-pixel
// group version, and the smoothing pass of the death sequence. The figures are printed side by side at
// the end, as shares of the 11 ms frame and as ratios.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "flow/flow.h"
#include "graphics/graphics.h"
#include "half_blend_variants.h"
#include "platform/headless/headless.h"
#include "play_setup.h"
#include "summary.h"

namespace {

// Times the work of drawing frames. main starts the game, fixes the layout, and lets no benchmark
// run until the three translucent copies have left identical pixels. Each benchmark then enters
// its own stage, runs its timed loop and leaves the stage, and PrintSummary finds the collected
// figures by benchmark name. The benchmarks share LayoutStage and the game's global surfaces and
// tables, so StartGame and the choice of layout have to come first.
constexpr uint32_t SEED = 20240607;
// Every so many frames the run is put back to its first play frame, so the light never runs out and the
// enemies keep the spread they had at the stage's start.
constexpr uint64_t RESTORE_EVERY = 4096;
// RESTORE_EVERY is a multiple of this (4096 = 64 x 64), so a periodic restore falls on a sampling
// frame. Counting enemies pauses the timer, which itself costs time, so it is done rarely.
constexpr uint64_t SAMPLE_EVERY = 64;

// Set in main once the game has started. EnterPlay gets it apart from the stage number, so stages
// 1 and 50 are timed on the same layout.
int32_t LayoutStage = 0;

// The presentation's conversion through the palette, as the SDL device does it: a 256-entry table of
// 32-bit colours made again only when the palette differs, then one lookup a pixel.
struct Converter {
    uint32_t table[256] = {};
    PalEntry madeFrom[256] = {};
    // Forces the first build. Without it an all-black first palette would equal the zeroed
    // madeFrom, and the table would keep zeros instead of 0xFF000000.
    bool valid = false;
    // Kept between frames, so resizing to an unchanged pixel count allocates nothing inside the
    // timed loop.
    std::vector<uint32_t> out;
};

Converter Convert;

void ConvertShownFrame() {
    const HeadlessFrame& frame = HeadlessLastFrame();
    bool changed = !Convert.valid;
    // Stops at the first differing colour; an unchanged palette costs all 256 comparisons, which
    // are part of the timed frame.
    for (int i = 0; i < 256 && !changed; ++i) {
        const PalEntry& a = frame.palette[i];
        const PalEntry& b = Convert.madeFrom[i];
        changed = a.red != b.red || a.green != b.green || a.blue != b.blue;
    }
    if (changed) {
        for (int i = 0; i < 256; ++i) {
            const PalEntry& p = frame.palette[i];
            Convert.madeFrom[i] = p;
            // Top byte full, then red, green and blue: 255, 128, 0 becomes 0xFFFF8000.
            Convert.table[i] = 0xFF000000u | uint32_t(p.red) << 16 | uint32_t(p.green) << 8 | p.blue;
        }
        Convert.valid = true;
    }
    const size_t count = frame.pixels.size();
    Convert.out.resize(count);
    const uint8_t* from = frame.pixels.data();
    uint32_t* to = Convert.out.data();
    for (size_t i = 0; i < count; ++i) {
        to[i] = Convert.table[from[i]];
    }
    // Nothing reads the converted pixels, so without these two calls the compiler could drop the
    // loop and the conversion would seem free.
    benchmark::DoNotOptimize(to);
    benchmark::ClobberMemory();
}

void BM_PlayFrame(benchmark::State& state) {
    const int32_t stageNo = int32_t(state.range(0));
    if (!EnterPlay(LayoutStage, stageNo, SEED)) {
        state.SkipWithError("the stage did not reach play");
        return;
    }
    // Taken before the first timed frame; each restore in the loop returns to this state.
    const PlaySnapshot start = TakeSnapshot();
    uint64_t frame = 0;
    uint64_t restores = 0;
    uint64_t visibleSum = 0;
    uint64_t samples = 0;
    bool ok = true;
    for (auto _ : state) {
        HoldWalkKeys(frame);
        ok = RunFrame();
        ConvertShownFrame();
        ++frame;
        if (!ok) {
            break;
        }
        // Frame 64 only samples, frame 4096 samples and restores, and a GameSubState other than 1
        // does both at once, whatever the frame number. The count is taken before the restore, so
        // it describes the frame just run. frame itself is not reset, so the schedule carries on
        // across restores.
        if (StageState.GameSubState != 1 || frame % RESTORE_EVERY == 0 || frame % SAMPLE_EVERY == 0) {
            state.PauseTiming();
            visibleSum += uint64_t(VisibleEnemyCount());
            ++samples;
            if (StageState.GameSubState != 1 || frame % RESTORE_EVERY == 0) {
                // Only restores forced by GameSubState count towards "catches"; the periodic ones
                // do not.
                restores += StageState.GameSubState != 1 ? 1 : 0;
                RestoreSnapshot(start);
            }
            state.ResumeTiming();
        }
    }
    if (!ok) {
        // The loop may have been left by break with the timer running; this marks the run as
        // failed, so its time is not taken for a result.
        state.SkipWithError("a frame failed");
    }
    state.counters["enemies"] = double(EnemyCount());
    // A run shorter than 64 frames may have no sample, so the average falls back to 0 instead of
    // dividing by zero.
    state.counters["visible"] = samples > 0 ? double(visibleSum) / double(samples) : 0.0;
    state.counters["catches"] = double(restores);
    HeadlessReleaseAllKeys();
    LeaveStage();
}
// The arguments arrive as state.range(0) and also end the names, "BM_PlayFrame/1" and
// "BM_PlayFrame/50", which PrintSummary looks up.
BENCHMARK(BM_PlayFrame)->Arg(1)->Arg(50)->Unit(benchmark::kMicrosecond);

// The cells and places the blend benchmarks cycle through: every look, both walking cells and all four
// facing rows of the enemy sheet, at places spread over the play view.
struct BlendJob {
    int32_t dx, dy, sx, sy;
};

// Gives 3 x 2 x 4 x 3 = 72 jobs. The generator starts from a fixed value, so the agreement check
// and every timed variant get the same list.
std::vector<BlendJob> BlendJobs() {
    std::vector<BlendJob> jobs;
    uint32_t r = 12345;
    auto next = [&r](int32_t span) {
        r = r * 1103515245u + 12345u;
        // Uses the upper 16 bits, because the low bits of such a generator repeat after short
        // periods.
        return int32_t((r >> 16) % uint32_t(span));
    };
    for (int32_t look = 0; look < 3; ++look) {
        for (int32_t cell = 1; cell <= 2; ++cell) {
            for (int32_t row = 0; row < 4; ++row) {
                for (int place = 0; place < 3; ++place) {
                    // x runs from 49 to 239 and y from 9 to 199, so a 32-pixel cell overlaps the
                    // 160x160 area at (80, 40) by at least one row and column. Braces evaluate
                    // left to right, so x is drawn before y. The last look and cell give sx = (2 +
                    // 2 * 4) * 32 = 320.
                    jobs.push_back(
                        BlendJob{80 - 31 + next(191), 40 - 31 + next(191), (cell + look * 4) * 32, row * 32});
                }
            }
        }
    }
    return jobs;
}

using BlendFn = bool (*)(GfxSurface*, int32_t, int32_t, int32_t, int32_t, GfxSurface*, int32_t, int32_t,
                         const uint8_t*);
// The order is shared with BlendNames, the benchmark's argument and PrintSummary. Entry 0 is the
// reference for the pixels, entry 1 for the speed.
const BlendFn BlendVariants[3] = {HalfBlendBlt, HalfBlendPlainLoop, HalfBlendGroups8};
const char* const BlendNames[3] = {"game HalfBlendBlt", "plain per-pixel loop", "groups of eight"};

// Packs the rows without the pitch's padding, so the result holds width x height bytes; it is
// empty when the surface will not lock.
std::vector<uint8_t> CopyBackBuffer() {
    DispLockInfo lock;
    std::vector<uint8_t> bytes;
    if (!DDLockSurface(&BackBuffer, &lock)) {
        return bytes;
    }
    for (int32_t y = 0; y < lock.height; ++y) {
        bytes.insert(bytes.end(), lock.pixels + ptrdiff_t(y) * lock.pitch,
                     lock.pixels + ptrdiff_t(y) * lock.pitch + lock.width);
    }
    DispUnlock(BackBuffer.surface);
    return bytes;
}

// The reverse of CopyBackBuffer: row y is read at y * width, so bytes must hold a full copy of a
// buffer of the same size.
void PutBackBuffer(const std::vector<uint8_t>& bytes) {
    DispLockInfo lock;
    if (!DDLockSurface(&BackBuffer, &lock)) {
        return;
    }
    for (int32_t y = 0; y < lock.height; ++y) {
        std::memcpy(lock.pixels + ptrdiff_t(y) * lock.pitch, bytes.data() + size_t(y) * size_t(lock.width),
                    size_t(lock.width));
    }
    DispUnlock(BackBuffer.surface);
}

// The back buffer holds a drawn play frame while the blends run.
bool EnterBlendScene() {
    // One frame has to be drawn first: the copies skip destination pixels of 0, so an empty black
    // buffer would leave them little to do.
    if (!EnterPlay(LayoutStage, 1, SEED)) {
        return false;
    }
    return RunFrame();
}

void BM_HalfBlendCell(benchmark::State& state) {
    const BlendFn blend = BlendVariants[state.range(0)];
    if (!EnterBlendScene()) {
        state.SkipWithError("the stage did not reach play");
        return;
    }
    const std::vector<BlendJob> jobs = BlendJobs();
    size_t i = 0;
    for (auto _ : state) {
        const BlendJob& j = jobs[i];
        benchmark::DoNotOptimize(
            blend(&BackBuffer, j.dx, j.dy, 32, 32, &BitmapSurfaces[SLOT_ENEMY], j.sx, j.sy, HalfBlendTable));
        // Wraps by comparison, keeping a division out of a loop measured in nanoseconds. The
        // buffer is not put back between cells, so later blends land on earlier ones.
        i = i + 1 == jobs.size() ? 0 : i + 1;
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 32 * 32);
    state.SetLabel(BlendNames[state.range(0)]);
    LeaveStage();
}
BENCHMARK(BM_HalfBlendCell)->DenseRange(0, 2)->Unit(benchmark::kNanosecond);

void BM_HalfBlendSmooth160(benchmark::State& state) {
    if (!EnterBlendScene()) {
        state.SkipWithError("the stage did not reach play");
        return;
    }
    GfxSurface* work = &BitmapSurfaces[SLOT_WORK];
    // Copied once, outside the timing, so each iteration works on what the one before left in the
    // work slot.
    DDBltClip(work, 0, 0, 160, 160, &BackBuffer, 80, 40, 0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(HalfBlendSmooth(work, 0, 0, 160, 160, HalfBlendTable));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 160 * 160);
    LeaveStage();
}
BENCHMARK(BM_HalfBlendSmooth160)->Unit(benchmark::kMicrosecond);

// Every variant must leave exactly the pixels the game's function leaves, or its time means nothing.
bool BlendVariantsAgree() {
    if (!EnterBlendScene()) {
        return false;
    }
    const std::vector<uint8_t> start = CopyBackBuffer();
    const std::vector<BlendJob> jobs = BlendJobs();
    std::vector<std::vector<uint8_t>> results;
    for (BlendFn blend : BlendVariants) {
        // Every variant starts from the same pixels; otherwise each would blend over its
        // predecessor's result.
        PutBackBuffer(start);
        // The second pass blends over pixels already blended, so table results become inputs too.
        for (int pass = 0; pass < 2; ++pass) {
            for (const BlendJob& j : jobs) {
                blend(&BackBuffer, j.dx, j.dy, 32, 32, &BitmapSurfaces[SLOT_ENEMY], j.sx, j.sy, HalfBlendTable);
            }
        }
        // Cells across every edge of the screen and of the sheet.
        for (const BlendJob& j : {BlendJob{-5, 10, 0, 0}, BlendJob{300, 100, 32, 32}, BlendJob{100, 230, 64, 64},
                                  BlendJob{-20, -20, 96, 96}, BlendJob{150, 60, 370, 100}}) {
            // At dx = -5 only columns 5 to 31 are on the screen: the groups at 24, 16 and 8 go
            // whole, and the one at 0 goes pixel by pixel for columns 5 to 7.
            blend(&BackBuffer, j.dx, j.dy, 32, 32, &BitmapSurfaces[SLOT_ENEMY], j.sx, j.sy, HalfBlendTable);
        }
        results.push_back(CopyBackBuffer());
    }
    PutBackBuffer(start);
    LeaveStage();
    bool same = true;
    for (size_t v = 1; v < results.size(); ++v) {
        if (results[v] != results[0]) {
            std::fprintf(stderr, "the %s leaves other pixels than the game's HalfBlendBlt\n", BlendNames[v]);
            same = false;
        }
    }
    // Also demands that something was drawn: copies that all did nothing, or failed locks that
    // left only empty vectors, would otherwise count as agreeing.
    return same && start != results[0];
}

// With the 11 ms budget, 0.11 ms of processor time gives 1 %.
double Percent(const BenchFigure* f) { return f->cpuSeconds / FRAME_BUDGET_SECONDS * 100.0; }

void PrintSummary(const CollectingReporter& r) {
    std::printf("\n== Figures (CPU time per iteration, the median when repeated)\n");
    // Zeroed because FreeMapData runs on it whether or not the load succeeded.
    StageMapRecord map{};
    const char* file = StageFileFor(LayoutStage);
    if (LoadMapData(&map, file)) {
        std::printf("Largest stage layout: %s, %d x %d tiles\n", file, int(map.width), int(map.height));
    }
    FreeMapData(&map);
    const struct {
        const char* name;
        int stage;
        double target;
    } frames[] = {{"BM_PlayFrame/1", 1, 1.0}, {"BM_PlayFrame/50", 50, 5.0}};
    for (const auto& f : frames) {
        const BenchFigure* fig = r.Find(f.name);
        // A benchmark that did not run, for instance because a filter left it out, has no figure
        // and its line is skipped.
        if (fig == nullptr) {
            continue;
        }
        std::printf(
            "Play frame, stage %2d: %s = %6.3f %% of 11 ms (target below %.0f %%: %s); %3.0f enemies, "
            "%.1f in view on average\n",
            f.stage, FormatTime(fig->cpuSeconds).c_str(), Percent(fig), f.target,
            Percent(fig) < f.target ? "met" : "MISSED", fig->counters.at("enemies"), fig->counters.at("visible"));
    }
    const BenchFigure* cells[3] = {r.Find("BM_HalfBlendCell/0"), r.Find("BM_HalfBlendCell/1"),
                                   r.Find("BM_HalfBlendCell/2")};
    if (cells[0] != nullptr && cells[1] != nullptr) {
        std::printf("Translucent 32x32 cell:\n");
        for (int v = 0; v < 3; ++v) {
            if (cells[v] != nullptr) {
                // Plain time over own time: 200 ns against 100 ns prints 2.00, so above 1 is
                // faster.
                std::printf("  %-22s %s  (%.2f x the plain loop's speed)\n", BlendNames[v],
                            FormatTime(cells[v]->cpuSeconds).c_str(), cells[1]->cpuSeconds / cells[v]->cpuSeconds);
            }
        }
        // Allows 2 % for noise: with the plain loop at 100 ns, up to 102 ns still passes.
        std::printf("  the game's copy is %s the plain loop (target: at least as fast)\n",
                    cells[0]->cpuSeconds <= cells[1]->cpuSeconds * 1.02 ? "at least as fast as" : "SLOWER than");
    }
    if (const BenchFigure* s = r.Find("BM_HalfBlendSmooth160")) {
        std::printf("HalfBlendSmooth 160x160: %s = %.2f %% of 11 ms (run on every tenth frame of a death)\n",
                    FormatTime(s->cpuSeconds).c_str(), Percent(s));
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (!StartGame()) {
        return 1;
    }
    LayoutStage = LargestLayoutStage(50);
    // Must follow the choice of LayoutStage, which the check uses to enter its stage.
    if (!BlendVariantsAgree()) {
        std::fprintf(stderr, "the translucent copies disagree; no figures\n");
        StopGame();
        return 1;
    }
    CollectingReporter reporter;
    if (!RunBenchmarks(&argc, argv, &reporter)) {
        StopGame();
        return 2;
    }
    PrintSummary(reporter);
    StopGame();
    return 0;
}
