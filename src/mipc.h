// SPDX-FileCopyrightText: 2026 The modeflag authors
// SPDX-License-Identifier: MIT
#ifndef MODEFLAG_MIPC_H
#define MODEFLAG_MIPC_H

// The one operation of the platform's IPC library (libmipc.so) that
// modeflag calls: write an integer item of the shared store. The first
// four arguments select the item, the fifth is the value.
extern "C" int LIB_Set_IPC_int(int selector1, int selector2, int selector3, int selector4,
                               int value);

#endif
