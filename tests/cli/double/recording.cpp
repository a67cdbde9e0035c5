// SPDX-FileCopyrightText: 2026 The modeflag authors
// SPDX-License-Identifier: MIT
// Recording double of libmipc.so for the tests. Each call appends its five
// arguments as one line to the file named by MIPC_DOUBLE_LOG and returns the
// integer in MIPC_DOUBLE_RESULT (0 when unset).

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "mipc.h"

extern "C" int LIB_Set_IPC_int(int selector1, int selector2, int selector3, int selector4, int value)
{
    const char *log = std::getenv("MIPC_DOUBLE_LOG");
    if (log) {
        int fd = open(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (fd >= 0) {
            char line[80];
            int length = std::snprintf(line, sizeof line, "%d %d %d %d %d\n", selector1, selector2,
                                       selector3, selector4, value);
            // One write with O_APPEND: a line is never split or interleaved.
            if (write(fd, line, length) != length)
                std::abort();
            close(fd);
        }
    }
    const char *result = std::getenv("MIPC_DOUBLE_RESULT");
    return result ? std::atoi(result) : 0;
}
