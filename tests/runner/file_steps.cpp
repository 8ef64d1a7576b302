// Preloaded into the job runner (LD_PRELOAD) by the tests that kill a job at each step of
// what it changes in chosen folders, or refuse it one file there as an unchangeable file
// does. A step is a call that changes a file or folder under one of the folders, counted when
// it succeeds: a rename (either name under them), an unlink or rmdir, a new folder, a mode
// change, the end of a file written (its close), a sync of a file or folder there.
//
// Environment, read when the program starts:
//   VELUNDRA_STEPS_UNDER      the folders, separated by ':'
//   VELUNDRA_STEPS_LOG        a file that gets a line per step: its number, the call, the path
//   VELUNDRA_STEPS_KILL_AFTER N: the process kills itself (SIGKILL) right after step N
//   VELUNDRA_STEPS_REFUSE     a file that cannot be written, replaced, renamed or removed
//                             (EPERM), as chattr +i makes it; reading it is not refused
// The variables are taken out of the environment once read, so that the programs the job
// starts neither count nor refuse.
//
// Built without the sanitizers: it runs inside a sanitized program and only passes calls on.
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

constexpr int kMaxFds = 4096;
constexpr int kMaxFolders = 8;
constexpr size_t kPathMax = 4096;

struct Config {
    bool read{false};
    int folders{0};
    char under[kMaxFolders][kPathMax]{};
    char log[kPathMax]{};
    long killAfter{0};
    char refuse[kPathMax]{};
};

pthread_mutex_t g_lock = PTHREAD_MUTEX_INITIALIZER;
Config g_config;
long g_steps = 0;
// The files and folders opened under the folders: their paths, and whether for writing.
char* g_fdPath[kMaxFds];
bool g_fdWrites[kMaxFds];
struct Guard {
    Guard() { pthread_mutex_lock(&g_lock); }
    ~Guard() { pthread_mutex_unlock(&g_lock); }
};

// A child forked while another thread held the lock would wait on it for ever.
void LockForFork() {
    pthread_mutex_lock(&g_lock);
}
void UnlockAfterFork() {
    pthread_mutex_unlock(&g_lock);
}

template <typename F>
F Real(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

// "a//b/./c/" -> "a/b/c"
void Normalise(char* path) {
    char out[kPathMax];
    size_t o = 0;
    for (size_t k = 0; path[k] != '\0' && o + 1 < kPathMax;) {
        if (path[k] == '/' && o > 0 && out[o - 1] == '/') {
            ++k;
        } else if (path[k] == '.' && (o > 0 && out[o - 1] == '/') &&
                   (path[k + 1] == '/' || path[k + 1] == '\0')) {
            ++k;
        } else {
            out[o++] = path[k++];
        }
    }
    while (o > 1 && out[o - 1] == '/') {
        --o;
    }
    out[o] = '\0';
    memcpy(path, out, o + 1);
}

void ReadConfig() {
    if (g_config.read) {
        return;
    }
    g_config.read = true;
    if (const char* under = getenv("VELUNDRA_STEPS_UNDER")) {
        const char* from = under;
        while (*from != '\0' && g_config.folders < kMaxFolders) {
            const char* end = strchr(from, ':');
            const size_t n = end ? static_cast<size_t>(end - from) : strlen(from);
            if (n > 0 && n < kPathMax) {
                memcpy(g_config.under[g_config.folders], from, n);
                g_config.under[g_config.folders][n] = '\0';
                Normalise(g_config.under[g_config.folders]);
                ++g_config.folders;
            }
            from += n;
            if (*from == ':') {
                ++from;
            }
        }
    }
    if (const char* log = getenv("VELUNDRA_STEPS_LOG")) {
        snprintf(g_config.log, kPathMax, "%s", log);
    }
    if (const char* after = getenv("VELUNDRA_STEPS_KILL_AFTER")) {
        g_config.killAfter = strtol(after, nullptr, 10);
    }
    if (const char* refuse = getenv("VELUNDRA_STEPS_REFUSE")) {
        snprintf(g_config.refuse, kPathMax, "%s", refuse);
        Normalise(g_config.refuse);
    }
    static const char* const kNames[] = {"VELUNDRA_STEPS_UNDER", "VELUNDRA_STEPS_LOG",
                                         "VELUNDRA_STEPS_KILL_AFTER", "VELUNDRA_STEPS_REFUSE",
                                         "LD_PRELOAD"};
    for (const char* name : kNames) {
        unsetenv(name);
    }
}

// The path a call names, made absolute: relative to the folder of dirfd, else the current one.
void Absolute(int dirfd, const char* path, char* out) {
    out[0] = '\0';
    if (path == nullptr) {
        return;
    }
    if (path[0] == '/') {
        snprintf(out, kPathMax, "%s", path);
    } else {
        char base[kPathMax] = "";
        if (dirfd == AT_FDCWD) {
            if (getcwd(base, sizeof base) == nullptr) {
                base[0] = '\0';
            }
        } else {
            char link[64];
            snprintf(link, sizeof link, "/proc/self/fd/%d", dirfd);
            const ssize_t n = readlink(link, base, sizeof base - 1);
            base[n > 0 ? n : 0] = '\0';
        }
        const size_t b = strnlen(base, kPathMax - 2);
        const size_t p = strnlen(path, kPathMax - 2 - b);
        memcpy(out, base, b);
        out[b] = '/';
        memcpy(out + b + 1, path, p);
        out[b + 1 + p] = '\0';
    }
    Normalise(out);
}

bool Under(const char* path) {
    for (int k = 0; k < g_config.folders; ++k) {
        const size_t n = strlen(g_config.under[k]);
        if (strncmp(path, g_config.under[k], n) == 0 && (path[n] == '/' || path[n] == '\0')) {
            return true;
        }
    }
    return false;
}

bool Refused(const char* path) {
    return g_config.refuse[0] != '\0' && strcmp(path, g_config.refuse) == 0;
}

// Counts a step that changed `path` (a second path for a rename), logs it, and ends the
// process when it is the one to end after.
void Step(const char* call, const char* path, const char* second = nullptr) {
    if (!Under(path) && (second == nullptr || !Under(second))) {
        return;
    }
    const long step = ++g_steps;
    if (g_config.log[0] != '\0') {
        char line[3 * kPathMax];
        const int n = snprintf(line, sizeof line, "%ld\t%s\t%s%s%s\n", step, call, path,
                               second ? "\t" : "", second ? second : "");
        using OpenFn = int (*)(const char*, int, ...);
        using WriteFn = ssize_t (*)(int, const void*, size_t);
        using CloseFn = int (*)(int);
        const int fd = Real<OpenFn>("open")(g_config.log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC,
                                           0644);
        if (fd >= 0) {
            if (Real<WriteFn>("write")(fd, line, static_cast<size_t>(n)) < 0) {
                // The count goes on without its line.
            }
            Real<CloseFn>("close")(fd);
        }
    }
    if (g_config.killAfter > 0 && step == g_config.killAfter) {
        raise(SIGKILL);
    }
}

void Track(int fd, const char* path, bool writes) {
    if (fd < 0 || fd >= kMaxFds || !Under(path)) {
        return;
    }
    free(g_fdPath[fd]);
    g_fdPath[fd] = strdup(path);
    g_fdWrites[fd] = writes;
}

// Forgets the closed descriptor; counts the end of a file written. Returns the close's result.
int Closed(int fd, int result) {
    if (fd < 0 || fd >= kMaxFds || g_fdPath[fd] == nullptr) {
        return result;
    }
    char* path = g_fdPath[fd];
    g_fdPath[fd] = nullptr;
    if (result == 0 && g_fdWrites[fd]) {
        Step("close", path);
    }
    free(path);
    return result;
}

void Synced(const char* call, int fd) {
    if (fd >= 0 && fd < kMaxFds && g_fdPath[fd] != nullptr) {
        Step(call, g_fdPath[fd]);
    }
}

bool WritesFlags(int flags) {
    return (flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC)) != 0;
}

bool WritesMode(const char* mode) {
    return mode != nullptr && (strchr(mode, 'w') || strchr(mode, 'a') || strchr(mode, '+'));
}

int OpenAt(const char* name, int dirfd, const char* path, int flags, mode_t mode) {
    Guard guard;
    ReadConfig();
    char full[kPathMax];
    Absolute(dirfd, path, full);
    if (WritesFlags(flags) && Refused(full)) {
        errno = EPERM;
        return -1;
    }
    const bool atFolder = strncmp(name, "openat", 6) == 0;
    const int fd = atFolder
                       ? Real<int (*)(int, const char*, int, ...)>(name)(dirfd, path, flags, mode)
                       : Real<int (*)(const char*, int, ...)>(name)(path, flags, mode);
    if (fd >= 0) {
        // An unnamed file (O_TMPFILE) changes nothing in its folder until it is linked.
        Track(fd, full, WritesFlags(flags) && (flags & O_TMPFILE) != O_TMPFILE);
    }
    return fd;
}

mode_t ModeOf(int flags, va_list args) {
    return (flags & (O_CREAT | O_TMPFILE)) != 0 ? static_cast<mode_t>(va_arg(args, int)) : 0;
}

// A call on one path that changes it: refused or passed on, then counted.
template <typename Call>
int Change(const char* name, int dirfd, const char* path, Call call) {
    Guard guard;
    ReadConfig();
    char full[kPathMax];
    Absolute(dirfd, path, full);
    if (Refused(full)) {
        errno = EPERM;
        return -1;
    }
    const int result = call();
    if (result == 0) {
        Step(name, full);
    }
    return result;
}

template <typename Call>
int Rename(const char* name, int fromDir, const char* from, int toDir, const char* to, Call call) {
    Guard guard;
    ReadConfig();
    char a[kPathMax];
    char b[kPathMax];
    Absolute(fromDir, from, a);
    Absolute(toDir, to, b);
    if (Refused(a) || Refused(b)) {
        errno = EPERM;
        return -1;
    }
    const int result = call();
    if (result == 0) {
        Step(name, a, b);
    }
    return result;
}

// A sync of a descriptor, counted once it is done; the lock is not held while the disk works.
int Sync(const char* name, int fd) {
    const int result = Real<int (*)(int)>(name)(fd);
    if (result == 0) {
        Guard guard;
        Synced(name, fd);
    }
    return result;
}

FILE* Open(const char* name, const char* path, const char* mode) {
    Guard guard;
    ReadConfig();
    char full[kPathMax];
    Absolute(AT_FDCWD, path, full);
    if (WritesMode(mode) && Refused(full)) {
        errno = EPERM;
        return nullptr;
    }
    FILE* file = Real<FILE* (*)(const char*, const char*)>(name)(path, mode);
    if (file != nullptr) {
        Track(fileno(file), full, WritesMode(mode));
    }
    return file;
}

// Read before the program's own code runs, and so taken out of the environment before it
// starts anything.
__attribute__((constructor)) void Start() {
    Guard guard;
    ReadConfig();
    pthread_atfork(LockForFork, UnlockAfterFork, UnlockAfterFork);
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = ModeOf(flags, args);
    va_end(args);
    return OpenAt("open", AT_FDCWD, path, flags, mode);
}

int open64(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = ModeOf(flags, args);
    va_end(args);
    return OpenAt("open64", AT_FDCWD, path, flags, mode);
}

int openat(int dirfd, const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = ModeOf(flags, args);
    va_end(args);
    return OpenAt("openat", dirfd, path, flags, mode);
}

int openat64(int dirfd, const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = ModeOf(flags, args);
    va_end(args);
    return OpenAt("openat64", dirfd, path, flags, mode);
}

// What the checked open of _FORTIFY_SOURCE calls: never with a mode.
int __open_2(const char* path, int flags) {
    return OpenAt("open", AT_FDCWD, path, flags, 0);
}

int __open64_2(const char* path, int flags) {
    return OpenAt("open64", AT_FDCWD, path, flags, 0);
}

int __openat_2(int dirfd, const char* path, int flags) {
    return OpenAt("openat", dirfd, path, flags, 0);
}

int creat(const char* path, mode_t mode) {
    return OpenAt("open", AT_FDCWD, path, O_WRONLY | O_CREAT | O_TRUNC, mode);
}

int creat64(const char* path, mode_t mode) {
    return OpenAt("open64", AT_FDCWD, path, O_WRONLY | O_CREAT | O_TRUNC, mode);
}

FILE* fopen(const char* path, const char* mode) {
    return Open("fopen", path, mode);
}

FILE* fopen64(const char* path, const char* mode) {
    return Open("fopen64", path, mode);
}

int fclose(FILE* file) {
    Guard guard;
    const int fd = file != nullptr ? fileno(file) : -1;
    return Closed(fd, Real<int (*)(FILE*)>("fclose")(file));
}

int close(int fd) {
    Guard guard;
    return Closed(fd, Real<int (*)(int)>("close")(fd));
}

int rename(const char* from, const char* to) {
    return Rename("rename", AT_FDCWD, from, AT_FDCWD, to,
                  [&] { return Real<int (*)(const char*, const char*)>("rename")(from, to); });
}

int renameat(int fromDir, const char* from, int toDir, const char* to) {
    return Rename("renameat", fromDir, from, toDir, to, [&] {
        return Real<int (*)(int, const char*, int, const char*)>("renameat")(fromDir, from, toDir,
                                                                            to);
    });
}

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned flags) {
    return Rename("renameat2", fromDir, from, toDir, to, [&] {
        return Real<int (*)(int, const char*, int, const char*, unsigned)>("renameat2")(
            fromDir, from, toDir, to, flags);
    });
}

int link(const char* from, const char* to) {
    return Rename("link", AT_FDCWD, from, AT_FDCWD, to,
                  [&] { return Real<int (*)(const char*, const char*)>("link")(from, to); });
}

int unlink(const char* path) {
    return Change("unlink", AT_FDCWD, path,
                  [&] { return Real<int (*)(const char*)>("unlink")(path); });
}

int unlinkat(int dirfd, const char* path, int flags) {
    return Change("unlinkat", dirfd, path, [&] {
        return Real<int (*)(int, const char*, int)>("unlinkat")(dirfd, path, flags);
    });
}

int remove(const char* path) {
    return Change("remove", AT_FDCWD, path,
                  [&] { return Real<int (*)(const char*)>("remove")(path); });
}

int rmdir(const char* path) {
    return Change("rmdir", AT_FDCWD, path,
                  [&] { return Real<int (*)(const char*)>("rmdir")(path); });
}

int mkdir(const char* path, mode_t mode) {
    return Change("mkdir", AT_FDCWD, path,
                  [&] { return Real<int (*)(const char*, mode_t)>("mkdir")(path, mode); });
}

int mkdirat(int dirfd, const char* path, mode_t mode) {
    return Change("mkdirat", dirfd, path, [&] {
        return Real<int (*)(int, const char*, mode_t)>("mkdirat")(dirfd, path, mode);
    });
}

int chmod(const char* path, mode_t mode) {
    return Change("chmod", AT_FDCWD, path,
                  [&] { return Real<int (*)(const char*, mode_t)>("chmod")(path, mode); });
}

int fchmodat(int dirfd, const char* path, mode_t mode, int flags) {
    return Change("fchmodat", dirfd, path, [&] {
        return Real<int (*)(int, const char*, mode_t, int)>("fchmodat")(dirfd, path, mode, flags);
    });
}

int truncate(const char* path, off_t length) {
    return Change("truncate", AT_FDCWD, path,
                  [&] { return Real<int (*)(const char*, off_t)>("truncate")(path, length); });
}

int fsync(int fd) {
    return Sync("fsync", fd);
}

int fdatasync(int fd) {
    return Sync("fdatasync", fd);
}

int syncfs(int fd) {
    return Sync("syncfs", fd);
}

// Only the call that waits for the pages is a sync; the one that starts them is not.
int sync_file_range(int fd, off64_t offset, off64_t length, unsigned int flags) {
    const int result =
        Real<int (*)(int, off64_t, off64_t, unsigned int)>("sync_file_range")(fd, offset, length,
                                                                              flags);
    if (result == 0 && (flags & SYNC_FILE_RANGE_WAIT_AFTER) != 0) {
        Guard guard;
        Synced("sync_file_range", fd);
    }
    return result;
}

}  // extern "C"
