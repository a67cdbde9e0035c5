// SPDX-FileCopyrightText: 2026 The modeflag authors
// SPDX-License-Identifier: MIT
// A libmipc.so that lacks the one operation the tool calls: the loader's
// "symbol lookup error" (glibc) or "symbol not found" (musl) of the man
// page's DIAGNOSTICS.
extern "C" int LIB_Get_IPC_int(int, int, int, int)
{
    return 0;
}
