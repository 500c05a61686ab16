// One play frame. The exit test comes before the catch test, so reaching the exit on the frame an enemy
// would catch the player clears the stage; the frame that ends play draws nothing.
#include "actors/draw.h"
#include "actors/open_tile.h"
#include "flow/flow.h"
#include "input/pad.h"
#include "sound/sound.h"
#include "stage/stage.h"

void StagePlay() {
    PlayAmbientVoice();
    UpdateLight();
    // The player stands still while its action runs.
    if (Player.body.anim.number != ANIM_ACTION) {
        MovePlayer(&Player, &PadState);
    }
    CollidePlayer(&Player);

    if (StageState.exitRevealed != 0 && OnExitTile(&Player)) {
        DSPlay(&SoundGroups[SE_SEAL], 0);
        StageState.StageResult = 1;
        StageState.GameSubState = 2;
        return;
    }
    if ((PadState.Button & 1) != 0) {
        PlayerAction(&Player);
    }
    UpdateEnemies(&EnemyList);
    if (EnemyTouchesPlayer(&EnemyList)) {
        PlayDeathSound();
        StageState.StageResult = 2;
        StageState.GameSubState = 3;
        return;
    }
    DrawGameScreen();
}
