// velmora-bench-memory: what the game holds at stage 50 of the largest stage layout (surfaces, sounds,
// grid, enemies, summed from the game's own records), and the process's resident memory from stage to
// stage, on the memory device:
//   - stages 1 to 60 in turn, each set up, played for a while and left by the game's own leave step;
//   - stage 50 set up and left again and again (a leak would show as steady growth here).
#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <string>

#include "common/common.h"
#include "graphics/graphics.h"
#include "platform/display_internal.h"
#include "platform/headless/headless.h"
#include "platform/sound_internal.h"
#include "play_setup.h"
#include "sound/sound.h"

namespace {

// Weighs the game's records once during play, then follows the process's resident size over two
// series of stage visits. Every visit goes through EnterPlay, PlayAWhile and LeaveStage, and
// measuring comes before the leave, while the stage's data is still held. A failed set-up or frame
// ends the program with 1, whereas a missed memory target is only printed.
constexpr uint32_t SEED = 20240607;
constexpr int PLAY_FRAMES = 300;
constexpr int LAST_STAGE = 60;
constexpr int REPEATS = 100;
// An index counted from 0, so the baseline is visit 11, after the first visits have let the
// allocator's pools fill.
constexpr int WARM_UP = 10;
constexpr double LIMIT_BYTES = 4.0 * 1024 * 1024;

// A field of /proc/self/status in kB ("VmRSS", "VmHWM").
long StatusKb(const char* field) {
    // Opened anew on each call, so the kernel supplies current values.
    std::ifstream status("/proc/self/status");
    std::string line;
    const size_t n = std::strlen(field);
    while (std::getline(status, line)) {
        // The colon test rejects longer names that merely begin with the field. For "VmRSS:   5120
        // kB", n is 5, and stol skips the blanks and stops before "kB", giving 5120.
        if (line.compare(0, n, field) == 0 && line.size() > n && line[n] == ':') {
            return std::stol(line.substr(n + 1));
        }
    }
    // Tells a missing field or unreadable file apart from a real size.
    return -1;
}

size_t SurfaceBytes(const GfxSurface& record) {
    const DispSurface* s = record.surface;
    if (s == nullptr) {
        return 0;
    }
    // Counts bytes in use, not the vectors' spare capacity.
    size_t bytes = s->pixels.size();
    for (const std::vector<uint8_t>& buffer : s->chain) {
        bytes += buffer.size();
    }
    return bytes;
}

struct Holdings {
    size_t display = 0;
    size_t bitmaps = 0;
    size_t sounds = 0;
    size_t grid = 0;
    size_t enemies = 0;
    // A new kind of holding has to be added here too, or the comparison with the limit would miss
    // it.
    size_t Total() const { return display + bitmaps + sounds + grid + enemies; }
};

// Reads the live globals, so it has to run before LeaveStage.
Holdings Weigh() {
    Holdings h;
    h.display = SurfaceBytes(PrimarySurface);
    for (const GfxSurface& slot : BitmapSurfaces) {
        h.bitmaps += SurfaceBytes(slot);
    }
    // Duplicated buffers share their samples: each block of samples counts once.
    std::set<const SndSamples*> seen;
    for (const SoundGroup& group : SoundGroups) {
        for (int32_t i = 0; group.buffers != nullptr && i < group.count; ++i) {
            const SndBuffer* b = group.buffers[i];
            // insert(...).second is true only the first time a samples pointer turns up; a
            // duplicate adds nothing.
            if (b != nullptr && b->samples != nullptr && seen.insert(b->samples.get()).second) {
                h.sounds += b->samples->bytes.size();
            }
        }
    }
    if (StageMap.rows != nullptr) {
        // One byte a tile plus a row pointer: 50 rows of 100 tiles with 8-byte pointers make 50 *
        // (100 + 8) = 5400 bytes.
        h.grid = size_t(StageMap.height) * (size_t(StageMap.width) + sizeof(uint8_t*));
    }
    if (EnemyList.head != nullptr) {
        // Two nodes are added beyond the enemies counted, so an existing list with a count of 0
        // still weighs two.
        h.enemies = (size_t(EnemyList.count) + 2) * sizeof(EnemyNode);
    }
    return h;
}

void PrintHoldings(int32_t layoutStage) {
    const Holdings h = Weigh();
    std::printf("The game's own memory at stage %d on %s (%d x %d tiles, %d enemies):\n", int(StageNo),
                StageFileFor(layoutStage), int(StageMap.width), int(StageMap.height), int(EnemyList.count));
    std::printf("  display surfaces (%dx%d, its chain)   %9zu bytes\n", int(PrimarySurface.width),
                int(PrimarySurface.height), h.display);
    std::printf("  bitmap surfaces (the loaded slots)     %9zu bytes\n", h.bitmaps);
    std::printf("  sound samples (11 groups)              %9zu bytes\n", h.sounds);
    std::printf("  grid (rows and row table)              %9zu bytes\n", h.grid);
    std::printf("  enemies (%d nodes of %zu bytes)       %9zu bytes\n", int(EnemyList.count) + 2, sizeof(EnemyNode),
                h.enemies);
    std::printf("  total                                  %9zu bytes = %.2f MB (target under 4 MB: %s)\n", h.Total(),
                double(h.Total()) / (1024.0 * 1024.0), double(h.Total()) < LIMIT_BYTES ? "met" : "MISSED");
    std::printf("  (besides: the translucency table, %d bytes, a fixed array)\n", HALF_BLEND_TABLE_SIZE);
}

// Plays at most PLAY_FRAMES frames. Leaving GameSubState 1 early ends the play but still returns
// true; only a failed frame gives false.
bool PlayAWhile() {
    for (int f = 0; f < PLAY_FRAMES && StageState.GameSubState == 1; ++f) {
        HoldWalkKeys(uint64_t(f));
        if (!RunFrame()) {
            return false;
        }
        // The memory device's record of sound calls is its own, not the game's: keep it from growing.
        HeadlessClearSoundCalls();
    }
    return true;
}

// Finds the lowest stage number whose file name matches, so a stage beyond STAGE_FILE_COUNT still
// gets a number within the range; with no match it gives 1.
int32_t LayoutOf(int32_t stageNo) {
    for (int32_t s = 1; s <= STAGE_FILE_COUNT; ++s) {
        if (std::strcmp(StageFileFor(s), StageFileFor(stageNo)) == 0) {
            return s;
        }
    }
    return 1;
}

}  // namespace

int main() {
    if (!StartGame()) {
        return 1;
    }
    const int32_t largest = LargestLayoutStage(50);
    if (!EnterPlay(largest, 50, SEED) || !PlayAWhile()) {
        StopGame();
        return 1;
    }
    PrintHoldings(largest);
    LeaveStage();

    std::printf("\nResident memory, stages 1 to %d in turn (set up, %d frames of play, left):\n", LAST_STAGE,
                PLAY_FRAMES);
    long rssFirst = 0;
    long rssBefore = 0;
    long rssLast = 0;
    int rises = 0;
    for (int32_t stage = 1; stage <= LAST_STAGE; ++stage) {
        // Each stage has its own seed, yet the same one on every run, so runs can be compared.
        if (!EnterPlay(LayoutOf(stage), stage, SEED + uint32_t(stage)) || !PlayAWhile()) {
            StopGame();
            return 1;
        }
        const long rss = StatusKb("VmRSS");
        // Copied now because the line is printed after the stage has been left.
        const int32_t enemies = EnemyList.count;
        LeaveStage();
        if (stage == 1) {
            rssFirst = rss;
        } else if (rss > rssBefore) {
            // Stage 1 has nothing before it, hence 59 possible rises for 60 stages. Falls are not
            // counted, but they do show in the overall difference.
            ++rises;
        }
        rssBefore = rss;
        rssLast = rss;
        // Prints stages 1 to 5 and then every tenth, though all 60 are measured.
        if (stage <= 5 || stage % 10 == 0) {
            std::printf("  stage %2d: %4d enemies, VmRSS %6ld kB\n", int(stage), int(enemies), rss);
        }
    }
    std::printf("  VmRSS rose at %d of the %d changes of stage, by %+ld kB in all from stage 1 to stage %d\n", rises,
                LAST_STAGE - 1, rssLast - rssFirst, LAST_STAGE);

    std::printf("\nResident memory, stage 50 set up, played and left %d times:\n", REPEATS);
    long first = 0;
    long warm = 0;
    long last = 0;
    for (int i = 0; i < REPEATS; ++i) {
        // The layout and stage stay fixed while the seed changes, so lasting growth cannot come
        // from a larger map.
        if (!EnterPlay(largest, 50, SEED + uint32_t(i)) || !PlayAWhile()) {
            StopGame();
            return 1;
        }
        const long rss = StatusKb("VmRSS");
        LeaveStage();
        if (i == 0) {
            first = rss;
        }
        if (i == WARM_UP) {
            warm = rss;
        }
        last = rss;
    }
    // The growth is measured from visit 11 to visit 100, that is over 100 - 10 - 1 = 89 visits.
    std::printf("  visit 1: %ld kB, visit %d: %ld kB, visit %d: %ld kB (%+ld kB over the last %d visits)\n", first,
                WARM_UP + 1, warm, REPEATS, last, last - warm, REPEATS - WARM_UP - 1);
    // The peak covers the whole process, both series and the first weighing included.
    std::printf("  peak resident memory of this program (VmHWM): %ld kB\n", StatusKb("VmHWM"));
    StopGame();
    return 0;
}
