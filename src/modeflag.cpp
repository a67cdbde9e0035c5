// SPDX-FileCopyrightText: 2026 The modeflag authors
// SPDX-License-Identifier: MIT
// modeflag: switch the mode flag item of the shared IPC store on ("s") or off ("c").

#include <cstdio>

#include "mipc.h"

// The flag item's selectors and the two values written to it.
enum {
    FLAG_SELECTOR1 = 13,
    FLAG_SELECTOR2 = 1,
    FLAG_SELECTOR3 = 2,
    FLAG_SELECTOR4 = -1,
    FLAG_ON = 1,
    FLAG_OFF = 0,
};

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::puts("Error Usage .");
        std::puts("Please give me modeflag \"s\" or \"c\"");
        return -1;
    }

    char mode = argv[1][0];

    // The store reports nothing the caller could act on: the result of the
    // write is not used, and every run past the usage check ends with 1.
    if (mode == 's')
        LIB_Set_IPC_int(FLAG_SELECTOR1, FLAG_SELECTOR2, FLAG_SELECTOR3, FLAG_SELECTOR4, FLAG_ON);
    else if (mode == 'c')
        LIB_Set_IPC_int(FLAG_SELECTOR1, FLAG_SELECTOR2, FLAG_SELECTOR3, FLAG_SELECTOR4, FLAG_OFF);

    return 1;
}
