// The game program: everything happens in the shell's WinMain.
#include "shell/shell.h"

int main() {
    return WinMain();
}
