// SPDX-FileCopyrightText: 2026 The modeflag authors
// SPDX-License-Identifier: MIT
// Faults that a file system may give and this machine never does, for the
// store's tests, preloaded (LD_PRELOAD) into a program that loads the
// library. The one chosen by MODEFLAG_FAULT:
//   short-write  every write() of more than one byte to a store's temporary
//                file (a name starting with ".") writes one byte;
//   close-temp   close() of a store's temporary file reports EIO, the file
//                closed all the same, as Linux does when a deferred write
//                error shows at close;
//   no-random    getrandom() fails with EAGAIN, as it does early in boot,
//                before the kernel's random pool is ready.
// Each fault made creates the file MODEFLAG_FAULT_NOTE, so that a test can
// tell that the fault was there and not merely asked for.
//
// The real calls are made with syscall(): no dlsym(), which needs libdl on
// older C libraries.

#include <errno.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool chosen(const char *fault)
{
    const char *setting = std::getenv("MODEFLAG_FAULT");
    return setting && std::strcmp(setting, fault) == 0;
}

void note_fault()
{
    const char *note = std::getenv("MODEFLAG_FAULT_NOTE");
    if (!note)
        return;
    int fd = open(note, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd >= 0)
        syscall(SYS_close, fd);
}

bool is_temp_file(int fd)
{
    char link[64], target[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    ssize_t length = readlink(link, target, sizeof target - 1);
    if (length <= 0)
        return false;
    target[length] = '\0';
    const char *slash = std::strrchr(target, '/');
    return slash && slash[1] == '.';
}

} // namespace

extern "C" ssize_t write(int fd, const void *buffer, size_t count)
{
    if (count > 1 && chosen("short-write") && is_temp_file(fd)) {
        note_fault();
        count = 1;
    }
    return syscall(SYS_write, fd, buffer, count);
}

extern "C" ssize_t getrandom(void *buffer, size_t length, unsigned int flags)
{
    if (chosen("no-random")) {
        note_fault();
        errno = EAGAIN;
        return -1;
    }
    return syscall(SYS_getrandom, buffer, length, flags);
}

extern "C" int close(int fd)
{
    if (chosen("close-temp") && is_temp_file(fd)) {
        syscall(SYS_close, fd);
        note_fault();
        errno = EIO;
        return -1;
    }
    return syscall(SYS_close, fd);
}
