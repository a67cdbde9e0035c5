// SPDX-FileCopyrightText: 2026 The modeflag authors
// SPDX-License-Identifier: MIT
// Calls the library's LIB_Set_IPC_int once for the flag item with the value
// given as the argument and prints what it returned, so that the store's
// tests can check the library's own result, which modeflag discards.

#include <cstdio>
#include <cstdlib>

#include "mipc.h"

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fputs("usage: caller VALUE\n", stderr);
        return 2;
    }
    int result = LIB_Set_IPC_int(13, 1, 2, -1, std::atoi(argv[1]));
    std::printf("%d\n", result);
    return 0;
}
