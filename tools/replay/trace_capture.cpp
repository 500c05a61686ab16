// Gathers one trace record from the game's globals and the memory device's sound record.
#include "replay/trace.h"

#include "actors/enemy.h"
#include "actors/player.h"
#include "common/common.h"
#include "flow/flow.h"
#include "graphics/graphics.h"
#include "platform/headless/headless.h"
#include "sound/sound.h"
#include "stage/stage.h"

namespace {

// Copies the game's globals into a TraceFrame and maps the memory device's recorded play calls to
// sound ids. CaptureGameState assigns the plain fields, then has CaptureEnemies rebuild the enemy
// vector and CountTiles tally the stage grid, so the same TraceFrame can be refilled frame after
// frame. CaptureSounds works apart from it and only appends, so emptying the vector between trace
// lines is up to the caller.
void CountTiles(TraceFrame* frame) {
    frame->tilesClosed = 0;
    frame->tilesOpened = 0;
    frame->tilesExit = 0;
    // The counts are already zero here, so a frame without a grid reports no tiles instead of the
    // previous frame's numbers.
    if (!StageMap.rows || StageMap.width <= 0 || StageMap.height <= 0) {
        return;
    }
    int32_t closed = 0;
    int32_t opened = 0;
    int32_t exits = 0;
    for (int32_t row = 0; row < StageMap.height; ++row) {
        const uint8_t* codes = StageMap.rows[row];
        if (!codes) {
            continue;
        }
        for (int32_t col = 0; col < StageMap.width; ++col) {
            // Each comparison adds 0 or 1. Tiles with other codes count nowhere, so the three sums
            // may come to less than width times height.
            closed += codes[col] == TILE_CLOSED;
            opened += codes[col] == TILE_OPENED;
            exits += codes[col] == TILE_EXIT;
        }
    }
    frame->tilesClosed = closed;
    frame->tilesOpened = opened;
    frame->tilesExit = exits;
}

void CaptureEnemies(TraceFrame* frame) {
    // Clearing comes before the head check, so a missing list yields no enemies rather than stale
    // ones.
    frame->enemies.clear();
    if (!EnemyList.head) {
        return;
    }
    // Enemies are only ever added, and count says how many; the bound keeps a broken list from
    // walking for ever.
    int64_t left = static_cast<int64_t>(EnemyList.count) > 0 ? EnemyList.count : 0;
    // Starts past the head sentinel and normally ends at the tail. With count 2, left runs 2, 1,
    // 0, so a list that never reaches its tail stops after three nodes.
    for (const EnemyNode* node = EnemyList.head->next; node && node != EnemyList.tail && left >= 0;
         node = node->next, --left) {
        const Enemy& e = node->enemy;
        TraceEnemy t;
        t.x = e.actor.pos.x;
        t.y = e.actor.pos.y;
        t.facing = e.actor.facing;
        t.wait = e.wait;
        t.behaviour = e.behaviour;
        t.appearance = e.appearance;
        t.speed = e.speed;
        t.range = e.range;
        t.counter = e.counter;
        t.targetX = e.target.x;
        t.targetY = e.target.y;
        t.anim[0] = e.actor.anim.number;
        t.anim[1] = e.actor.anim.frame;
        t.anim[2] = e.actor.anim.tick;
        frame->enemies.push_back(t);
    }
}

}  // namespace

void CaptureGameState(TraceFrame* frame) {
    frame->sceneNo = SceneNo;
    frame->titleState = TitleState;
    frame->titlePhase = TitlePhase;
    frame->waveTimer = WaveTimer;
    frame->recordValue = RecordValue;
    frame->gameState = StageState.GameState;
    frame->gameSubState = StageState.GameSubState;
    frame->stageResult = StageState.StageResult;
    frame->pauseFlag = PauseFlag;
    frame->paletteUpdate = PaletteUpdate;
    frame->stageNo = StageNo;
    frame->lives = Lives;
    frame->lightGauge = StageState.LightGauge;
    frame->exitChance = StageState.exitChance;
    frame->exitRevealed = StageState.exitRevealed != 0;
    frame->cameraX = StageState.cameraX;
    frame->cameraY = StageState.cameraY;
    frame->clearPhase = ClearPhase;
    frame->bannerWidth = BannerWidth;
    frame->bannerHeight = BannerHeight;
    frame->deathPhase = DeathPhase;
    frame->deathTimer = DeathTimer;
    const Actor& body = Player.body;
    frame->player.x = body.pos.x;
    frame->player.y = body.pos.y;
    frame->player.vx = body.vx;
    frame->player.vy = body.vy;
    frame->player.facing = body.facing;
    frame->player.anim[0] = body.anim.number;
    frame->player.anim[1] = body.anim.frame;
    frame->player.anim[2] = body.anim.tick;
    CaptureEnemies(frame);
    CountTiles(frame);
    frame->rng = RandState;
}

void CaptureSounds(std::vector<int32_t>* sounds) {
    for (const HeadlessSoundCall& call : HeadlessSoundCalls()) {
        // A null buffer is dropped here because it could otherwise match a null entry in a group.
        if (call.op != SOUND_PLAY || !call.buffer) {
            continue;
        }
        // Identifies the sound by buffer address: the first group holding it supplies the id, so
        // one call adds at most one.
        for (int32_t id = 0; id < SOUND_COUNT; ++id) {
            const SoundGroup& group = SoundGroups[id];
            bool found = false;
            // A group whose buffers pointer is null is passed over without a lookup.
            for (int32_t i = 0; group.buffers && i < group.count; ++i) {
                if (group.buffers[i] == call.buffer) {
                    found = true;
                    break;
                }
            }
            if (found) {
                sounds->push_back(id);
                break;
            }
        }
    }
}
