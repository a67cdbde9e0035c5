// SPDX-FileCopyrightText: 2026 The modeflag authors
// SPDX-License-Identifier: MIT
// Stand-in for the platform's IPC library: a store of integer items kept as
// one plain-text file per item, named by the item's four selectors
// ("13.1.2.-1") and holding its value in decimal and a newline.
//
// The store's folder is MIPC_STORE_DIR when that is set; otherwise
// $XDG_RUNTIME_DIR/mipc; otherwise mipc-<uid> in $TMPDIR or /tmp. The last
// two may sit in a folder other users can write to, so they are used only if
// they are the user's own directory, writable by nobody else.
//
// A write goes to a new temporary file beside the item, which is synced and
// renamed over it, and then the folder is synced: a reader sees the old value
// or the new one, never a part of one, and a write that returned 0 survives
// a power cut. The library prints nothing; a failed write returns -1.

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "mipc.h"

namespace {

const int PRIVATE_DIR_MODE = 0700;
const int ITEM_MODE = 0644;
const int TEMP_NAME_ATTEMPTS = 100;

// Syncs the folder that holds path, so that a folder just made in it lasts.
bool sync_parent(const char *path)
{
    char parent[PATH_MAX];
    std::size_t length = std::strlen(path);
    if (length >= sizeof parent)
        return false;
    std::memcpy(parent, path, length + 1);
    while (length > 1 && parent[length - 1] == '/')
        parent[--length] = '\0';
    char *slash = std::strrchr(parent, '/');
    if (!slash)
        std::strcpy(parent, ".");
    else if (slash == parent)
        parent[1] = '\0';
    else
        *slash = '\0';

    int fd = open(parent, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool synced = fsync(fd) == 0;
    close(fd);
    return synced;
}

int open_dir(const char *path, int extra_flags)
{
    // Creating it is only a first step; whether it is usable is judged on
    // what open() finds there. The mode is set explicitly because mkdir()
    // applies the umask, and a folder made under umask 277 could never be
    // written again.
    if (mkdir(path, PRIVATE_DIR_MODE) == 0) {
        if (chmod(path, PRIVATE_DIR_MODE) != 0 || !sync_parent(path))
            return -1;
    } else if (errno != EEXIST) {
        return -1;
    }
    return open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC | extra_flags);
}

// A folder in a place other users may write to: someone else may have made
// the name first, so take it only if it is a real directory of our own that
// no one else can change.
int open_private_dir(const char *path)
{
    int dir = open_dir(path, O_NOFOLLOW);
    if (dir < 0)
        return -1;
    struct stat status {};
    if (fstat(dir, &status) != 0 || status.st_uid != geteuid() || (status.st_mode & 022) != 0) {
        close(dir);
        return -1;
    }
    return dir;
}

// Puts "<base>/<name>" in path; false if it does not fit.
bool join(char (&path)[PATH_MAX], const char *base, const char *name)
{
    int length = std::snprintf(path, sizeof path, "%s/%s", base, name);
    return length >= 0 && length < (int)sizeof path;
}

int open_store()
{
    const char *setting = secure_getenv("MIPC_STORE_DIR");
    if (setting && setting[0] != '\0')
        return open_dir(setting, 0);

    char path[PATH_MAX];
    const char *runtime = secure_getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/')
        return join(path, runtime, "mipc") ? open_private_dir(path) : -1;

    const char *tmp = secure_getenv("TMPDIR");
    if (!tmp || tmp[0] != '/')
        tmp = "/tmp";
    // Room for any user id: the name cannot be cut short.
    char name[32];
    (void)std::snprintf(name, sizeof name, "mipc-%lu", (unsigned long)geteuid());
    return join(path, tmp, name) ? open_private_dir(path) : -1;
}

bool write_all(int fd, const char *text, int length)
{
    while (length > 0) {
        ssize_t written = write(fd, text, length);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        text += written;
        length -= (int)written;
    }
    return true;
}

unsigned long long random_number()
{
    unsigned long long number = 0;
    if (getrandom(&number, sizeof number, GRND_NONBLOCK) == (ssize_t)sizeof number)
        return number;
    // Early in boot the kernel's pool may not be ready yet; the clock still
    // differs from one attempt to the next.
    struct timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (unsigned long long)now.tv_sec * 1000000007ULL ^ (unsigned long long)now.tv_nsec;
}

// Creates a temporary file in the store whose name no other writer uses, and
// puts its name in temp_name. The name has a random part: files left behind
// by killed writers, whose process IDs come round again, cannot use them up.
int create_temp(int dir, const char *item_name, char *temp_name, int temp_name_size)
{
    for (int attempt = 0; attempt < TEMP_NAME_ATTEMPTS; ++attempt) {
        int length = std::snprintf(temp_name, temp_name_size, ".%s.%ld.%016llx", item_name, (long)getpid(),
                                   random_number());
        if (length < 0 || length >= temp_name_size)
            return -1;
        int fd = openat(dir, temp_name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, ITEM_MODE);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

} // namespace

extern "C" int LIB_Set_IPC_int(int selector1, int selector2, int selector3, int selector4, int value)
{
    int dir = open_store();
    if (dir < 0)
        return -1;

    // Room for four ints of any value: the name cannot be cut short.
    char item_name[64];
    (void)std::snprintf(item_name, sizeof item_name, "%d.%d.%d.%d", selector1, selector2, selector3, selector4);
    char temp_name[128];
    int temp = create_temp(dir, item_name, temp_name, sizeof temp_name);
    if (temp < 0) {
        close(dir);
        return -1;
    }

    char text[16];
    int length = std::snprintf(text, sizeof text, "%d\n", value);
    bool stored = write_all(temp, text, length) && fsync(temp) == 0;
    stored = close(temp) == 0 && stored;
    stored = stored && renameat(dir, temp_name, dir, item_name) == 0;
    if (!stored)
        unlinkat(dir, temp_name, 0);
    // The rename lasts only once the folder is on disk as well.
    stored = stored && fsync(dir) == 0;
    close(dir);
    return stored ? 0 : -1;
}
