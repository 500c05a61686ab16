// The out-of-memory box, shown when a stage cannot get memory for its grid.
#include "platform/window.h"
#include "shell/shell.h"

void ShowMemoryError() {
    WinMessageBox("メモリ不足！再起動してください！", "エラー", 0);
}
