// rollway_probe: a preloaded library (LD_PRELOAD) that watches a program from outside.
//
//   - Counts heap allocations (malloc, calloc, realloc, the aligned ones; C++'s new goes
//     through malloc) per thread kind: the main thread, split into calls made from inside
//     the GL driver, from inside the physics library (Bullet) and the rest ("ours": the
//     game, the engine, ImGui, SDL), and other threads (the driver's rasterisers, the audio
//     mixer, the scene loader).
//   - Marks frames: each SDL_GL_SwapWindow ends one. With ROLLWAY_PROBE_FRAMES=FILE it
//     writes one line per frame at exit: "ours driver other bytes physics" (the
//     allocations of that frame, and the bytes the main thread asked for).
//   - Times the launch: with ROLLWAY_PROBE_FIRST_FRAME=FILE it writes the CLOCK_MONOTONIC
//     time in nanoseconds once the first frame is presented; with ROLLWAY_PROBE_EXIT=1 it
//     then ends the process at once.
//
// With ROLLWAY_PROBE_TRACE=N it prints the stack of every main-thread allocation of frame N
// to standard error (frame 1 ends at the first swap), to find who allocates.
//
// In-process benchmarks read the counters through rollway_probe_counts() (found with
// dlsym; absent when the probe is not preloaded), and rollway_probe_trace(1) / (0) turns
// that printing on and off around any stretch of code. Telling the driver's allocations apart
// walks the stack, so it is on only with ROLLWAY_PROBE_CLASSIFY=1 (else all main-thread
// allocations count as ours).

#define _GNU_SOURCE
#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <link.h>
#include <stdatomic.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

extern void* __libc_malloc(size_t);
extern void* __libc_calloc(size_t, size_t);
extern void* __libc_realloc(void*, size_t);
extern void* __libc_memalign(size_t, size_t);
extern void __libc_free(void*);

// What a benchmark reads: counts since the process started.
struct rollway_probe_counts {
    uint64_t ours;      // main thread, outside the GL driver
    uint64_t driver;    // main thread, inside the GL driver
    uint64_t other;     // other threads
    uint64_t bytes;     // asked for on the main thread
    uint64_t frames;    // SDL_GL_SwapWindow calls
    uint64_t physics;   // main thread, inside the physics library (Bullet)
};

static struct rollway_probe_counts counts;
static _Atomic uint64_t otherCount;
static pid_t mainThread;
static int classify = -1;
static __thread int busy __attribute__((tls_model("initial-exec")));

// The address ranges of the code an allocation can be blamed on, refreshed each frame and
// at the first in-process read: an allocation belongs to the innermost caller that is the
// program itself, the GL driver or the physics library (Bullet); the libraries between
// (the C and C++ runtimes, SDL, X11, OpenAL) speak for whoever called them.
enum { KIND_OURS = 1, KIND_DRIVER = 2, KIND_PHYSICS = 3 };
#define MAX_RANGES 256
static struct { uintptr_t lo, hi; int kind; } ranges[MAX_RANGES];
static int rangeCount;

static int kindOf(const char* name) {
    static const char* const driver[] = {"_dri.so", "libgallium", "libLLVM", "libGLX", "libglapi", "libGLdispatch",
                                         "libGL.so", "libEGL", "libdrm", "libvulkan", "libOSMesa"};
    static const char* const physics[] = {"libBullet", "libLinearMath"};
    if (name[0] == 0) return KIND_OURS;   // the program
    for (size_t i = 0; i < sizeof driver / sizeof *driver; ++i)
        if (strstr(name, driver[i])) return KIND_DRIVER;
    for (size_t i = 0; i < sizeof physics / sizeof *physics; ++i)
        if (strstr(name, physics[i])) return KIND_PHYSICS;
    return 0;
}

static int collectRange(struct dl_phdr_info* info, size_t size, void* data) {
    (void)size;
    (void)data;
    int kind = kindOf(info->dlpi_name ? info->dlpi_name : "");
    if (!kind) return 0;
    for (int i = 0; i < info->dlpi_phnum && rangeCount < MAX_RANGES; ++i) {
        const ElfW(Phdr)* p = &info->dlpi_phdr[i];
        if (p->p_type != PT_LOAD || !(p->p_flags & PF_X)) continue;
        ranges[rangeCount].lo = info->dlpi_addr + p->p_vaddr;
        ranges[rangeCount].hi = ranges[rangeCount].lo + p->p_memsz;
        ranges[rangeCount].kind = kind;
        ++rangeCount;
    }
    return 0;
}

static void refreshRanges(void) {
    busy = 1;
    rangeCount = 0;
    dl_iterate_phdr(collectRange, NULL);
    busy = 0;
}

// The kind of code that made this allocation.
static int blame(void) {
    void* frames[48];
    busy = 1;
    int n = backtrace(frames, 48);
    busy = 0;
    for (int i = 2; i < n; ++i) {
        uintptr_t a = (uintptr_t)frames[i];
        for (int r = 0; r < rangeCount; ++r)
            if (a >= ranges[r].lo && a < ranges[r].hi) return ranges[r].kind;
    }
    return KIND_OURS;
}

// Per-frame lines for ROLLWAY_PROBE_FRAMES, kept in a fixed buffer (no allocation).
#define MAX_FRAMES 200000
#define COLUMNS 5
static uint32_t* frameLog;   // COLUMNS numbers a frame, made at the first swap
static uint64_t frameStart[COLUMNS];

static long traceFrame = -1;
static int tracing;

void rollway_probe_trace(int on) { tracing = on; }

static void trace(size_t size) {
    void* frames[48];
    busy = 1;
    int n = backtrace(frames, 48);
    char head[64];
    int len = snprintf(head, sizeof head, "--- allocation of %zu bytes\n", size);
    if (write(2, head, (size_t)len) < 0) {}
    backtrace_symbols_fd(frames + 2, n - 2, 2);
    busy = 0;
}

static void note(size_t size) {
    if (busy) return;
    if (mainThread == 0) mainThread = (pid_t)syscall(SYS_getpid);
    static __thread pid_t self __attribute__((tls_model("initial-exec")));
    if (self == 0) self = (pid_t)syscall(SYS_gettid);
    if (self != mainThread) {
        atomic_fetch_add_explicit(&otherCount, 1, memory_order_relaxed);
        return;
    }
    if (classify < 0) {
        const char* c = getenv("ROLLWAY_PROBE_CLASSIFY");
        classify = c && c[0] == '1';
    }
    if (traceFrame < 0) {
        const char* t = getenv("ROLLWAY_PROBE_TRACE");
        traceFrame = t ? atol(t) : 0;
    }
    if (tracing || (traceFrame > 0 && counts.frames + 1 == (uint64_t)traceFrame)) trace(size);
    counts.bytes += size;
    int kind = classify && rangeCount > 0 ? blame() : 0;
    if (kind == KIND_DRIVER) ++counts.driver;
    else if (kind == KIND_PHYSICS) ++counts.physics;
    else ++counts.ours;
}

void* malloc(size_t n) {
    note(n);
    return __libc_malloc(n);
}
void* calloc(size_t a, size_t b) {
    note(a * b);
    return __libc_calloc(a, b);
}
void* realloc(void* p, size_t n) {
    note(n);
    return __libc_realloc(p, n);
}
void free(void* p) { __libc_free(p); }
void* memalign(size_t align, size_t n) {
    note(n);
    return __libc_memalign(align, n);
}
void* aligned_alloc(size_t align, size_t n) {
    note(n);
    return __libc_memalign(align, n);
}
int posix_memalign(void** out, size_t align, size_t n) {
    note(n);
    void* p = __libc_memalign(align, n);
    if (!p) return 12;   // ENOMEM
    *out = p;
    return 0;
}
void* valloc(size_t n) {
    note(n);
    return __libc_memalign((size_t)sysconf(_SC_PAGESIZE), n);
}

struct rollway_probe_counts rollway_probe_counts(void) {
    static int refreshed;
    if (!refreshed && classify > 0) {
        refreshed = 1;
        refreshRanges();   // headless runs never swap
    }
    struct rollway_probe_counts c = counts;
    c.other = atomic_load_explicit(&otherCount, memory_order_relaxed);
    return c;
}

static void writeFrames(void) {
    const char* path = getenv("ROLLWAY_PROBE_FRAMES");
    if (!path || !frameLog) return;
    busy = 1;
    FILE* f = fopen(path, "w");
    if (f) {
        uint64_t n = counts.frames < MAX_FRAMES ? counts.frames : MAX_FRAMES;
        for (uint64_t i = 0; i < n; ++i)
            fprintf(f, "%u %u %u %u %u\n", frameLog[i * COLUMNS], frameLog[i * COLUMNS + 1], frameLog[i * COLUMNS + 2],
                    frameLog[i * COLUMNS + 3], frameLog[i * COLUMNS + 4]);
        fclose(f);
    }
    busy = 0;
}

static void firstFrameShown(void) {
    const char* path = getenv("ROLLWAY_PROBE_FIRST_FRAME");
    if (!path) return;
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    char line[32];
    int len = snprintf(line, sizeof line, "%lld\n", (long long)t.tv_sec * 1000000000LL + t.tv_nsec);
    int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
        if (write(fd, line, (size_t)len) < 0) {}
        close(fd);
    }
    const char* quit = getenv("ROLLWAY_PROBE_EXIT");
    if (quit && quit[0] == '1') _exit(0);
}

typedef struct SDL_Window SDL_Window;
void SDL_GL_SwapWindow(SDL_Window* window) {
    static void (*real)(SDL_Window*);
    static void (*finish)(void);
    if (!real) {
        busy = 1;
        real = (void (*)(SDL_Window*))dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
        finish = (void (*)(void))dlsym(RTLD_DEFAULT, "glFinish");
        busy = 0;
        if (getenv("ROLLWAY_PROBE_FRAMES")) {
            frameLog = (uint32_t*)__libc_calloc(MAX_FRAMES * COLUMNS, sizeof(uint32_t));
            atexit(writeFrames);
        }
    }
    real(window);
    ++counts.frames;
    if (counts.frames == 1) {
        if (finish) finish();   // the frame is on the screen, not only queued
        firstFrameShown();
    }
    if (classify) refreshRanges();
    uint64_t now[COLUMNS] = {counts.ours, counts.driver, atomic_load_explicit(&otherCount, memory_order_relaxed),
                             counts.bytes, counts.physics};
    if (frameLog && counts.frames <= MAX_FRAMES) {
        uint32_t* line = &frameLog[(counts.frames - 1) * COLUMNS];
        for (int i = 0; i < COLUMNS; ++i) line[i] = (uint32_t)(now[i] - frameStart[i]);
    }
    memcpy(frameStart, now, sizeof now);
}
