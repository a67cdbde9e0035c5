// SPDX-FileCopyrightText: 2026 The modeflag authors
// SPDX-License-Identifier: MIT
// A libmipc.so that does nothing, so that the benchmark measures the tool.
#include "mipc.h"

extern "C" int LIB_Set_IPC_int(int, int, int, int, int)
{
    return 0;
}
