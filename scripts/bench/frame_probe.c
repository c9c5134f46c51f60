// Starts one program on a virtual display and watches it from outside: the
// display's pixels (Xvfb's memory-mapped frame buffer), the state of every
// web-page process's main thread, and the process tree's memory. Nothing in the
// program is asked; only what reaches the screen counts.
//
//   frame_probe FRAMEBUFFER_FILE SETTLE_MS HOLD_MS TIMEOUT_MS -- PROGRAM ARGS...
//   frame_probe --times COUNT -- PROGRAM ARGS...
//
// Prints one JSON object: the times (ms from the exec) of the first frame with
// the window drawn, of the first frame in which the text region holds text, of
// the page fully drawn (the last frame that still differed from the final one),
// the longest busy stretch of a page process's main thread before the page was
// drawn, and the PSS and count of the processes HOLD_MS after it was drawn.
// The text region (fractions of the screen) comes from NRV_TEXT_REGION
// ("x0,y0,x1,y1"); a pixel is dark when each of its channels is below 100.
// With --times it only runs the program COUNT times and prints each run's
// time from exec to exit and the CPU time it used.
#define _GNU_SOURCE
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <stdatomic.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

enum { tile = 16, max_frames = 600, max_pids = 256, max_runs = 20000, frame_interval_us = 4000 };

static double now_ms(void) {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

static uint32_t be32(const uint8_t* p) { return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3]; }

// Xvfb's screen file is an XWD dump: a big-endian header of 25 words, the
// window name, ncolors colour entries of 12 bytes, then the pixels.
struct screen {
    const uint8_t* pixels;
    int width, height, stride;
    int red_shift, green_shift, blue_shift;
};

static int shift_of(uint32_t mask) {
    int s = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        s++;
    }
    return s;
}

static int open_screen(const char* path, struct screen* out) {
    int fd = open(path, O_RDONLY);
    if (fd < 0)
        return -1;
    struct stat st;
    if (fstat(fd, &st) != 0 || st.st_size < 100) {
        close(fd);
        return -1;
    }
    const uint8_t* map = mmap(NULL, (size_t)st.st_size, PROT_READ, MAP_SHARED, fd, 0);
    close(fd);
    if (map == MAP_FAILED)
        return -1;
    uint32_t header_size = be32(map), bits_per_pixel = be32(map + 44), ncolors = be32(map + 76);
    out->width = (int)be32(map + 16);
    out->height = (int)be32(map + 20);
    out->stride = (int)be32(map + 48);
    out->red_shift = shift_of(be32(map + 56));
    out->green_shift = shift_of(be32(map + 60));
    out->blue_shift = shift_of(be32(map + 64));
    size_t offset = header_size + (size_t)ncolors * 12;
    if (bits_per_pixel != 32 || offset + (size_t)out->stride * out->height > (size_t)st.st_size) {
        fprintf(stderr, "frame_probe: unexpected screen file (%u bits per pixel)\n", bits_per_pixel);
        return -1;
    }
    out->pixels = map + offset;
    return 0;
}

struct frame {
    double at;
    uint64_t* tiles; // one hash per tile
    uint8_t* dark;   // one bit per pixel of the text region
    int dark_count;
    int lit_count;   // pixels of the whole screen that are not black
};

static struct screen g_screen;
static struct frame g_frames[max_frames];
static int g_frame_count;
static int g_tiles_x, g_tiles_y;
static int g_region[4];
static atomic_int g_stop;
static int g_settle_ms;
static double g_t0;
static _Atomic double g_settled_at; // last significant change, once the frames have settled

static int tiles_differ(const struct frame* a, const struct frame* b) {
    int n = 0;
    for (int i = 0; i < g_tiles_x * g_tiles_y; i++)
        n += a->tiles[i] != b->tiles[i];
    return n;
}

static void capture(struct frame* f, const uint8_t* copy) {
    const struct screen* s = &g_screen;
    int tiles = g_tiles_x * g_tiles_y;
    f->tiles = calloc((size_t)tiles, sizeof(uint64_t));
    int rw = g_region[2] - g_region[0], rh = g_region[3] - g_region[1];
    f->dark = calloc((size_t)(rw * rh + 7) / 8, 1);
    f->dark_count = 0;
    f->lit_count = 0;
    for (int y = 0; y < s->height; y++) {
        const uint32_t* row = (const uint32_t*)(copy + (size_t)y * s->stride);
        uint64_t* tile_row = f->tiles + (size_t)(y / tile) * g_tiles_x;
        for (int x = 0; x < s->width; x++) {
            uint32_t p = row[x];
            unsigned r = (p >> s->red_shift) & 255, g = (p >> s->green_shift) & 255, b = (p >> s->blue_shift) & 255;
            uint64_t* h = &tile_row[x / tile];
            *h = (*h ^ (p & 0xffffff)) * 0x100000001b3ull;
            if (r | g | b)
                f->lit_count++;
            if (x >= g_region[0] && x < g_region[2] && y >= g_region[1] && y < g_region[3] && r < 100 && g < 100 &&
                b < 100) {
                size_t bit = (size_t)(y - g_region[1]) * rw + (x - g_region[0]);
                f->dark[bit / 8] |= (uint8_t)(1u << (bit % 8));
                f->dark_count++;
            }
        }
    }
}

// A window whose text region holds a few hundred dark pixels but is not the
// black of a bare screen.
static int has_content(const struct frame* f) {
    int area = (g_region[2] - g_region[0]) * (g_region[3] - g_region[1]);
    return f->lit_count > g_screen.width * g_screen.height / 2 && f->dark_count >= 200 && f->dark_count < area / 5;
}

static void* watch_frames(void* unused) {
    (void)unused;
    size_t bytes = (size_t)g_screen.stride * g_screen.height;
    uint8_t* previous = calloc(bytes, 1);
    uint8_t* copy = malloc(bytes);
    memcpy(previous, g_screen.pixels, bytes);
    struct frame first = {0};
    capture(&first, previous);
    first.at = 0;
    g_frames[g_frame_count++] = first;
    double last_change = now_ms();
    while (!atomic_load(&g_stop)) {
        usleep(frame_interval_us);
        double at = now_ms();
        memcpy(copy, g_screen.pixels, bytes);
        // Settled: the page shows something dark in its text region and
        // nothing but a caret's worth has changed since.
        if (has_content(&g_frames[g_frame_count - 1]) && at - last_change > g_settle_ms && g_settled_at == 0)
            g_settled_at = last_change;
        if (memcmp(copy, previous, bytes) == 0)
            continue;
        memcpy(previous, copy, bytes);
        if (g_frame_count == max_frames)
            continue;
        struct frame f = {0};
        capture(&f, copy);
        f.at = at - g_t0;
        if (tiles_differ(&f, &g_frames[g_frame_count - 1]) > 2) {
            last_change = at;
            g_settled_at = 0;
        }
        g_frames[g_frame_count++] = f;
    }
    return NULL;
}

// The processes of the tree, found through the kernel's child lists.
struct proc {
    int pid;
    int page; // a web-page process (Chromium's renderer, WebKit's web process)
    char state;
    double busy_since;
    double cpu_ticks;
    int run_count;
    double runs[max_runs][2];
};
static struct proc* g_procs[max_pids];
static int g_proc_count;
static int g_root;

static int is_page_process(int pid) {
    char path[64], buffer[4096];
    snprintf(path, sizeof path, "/proc/%d/cmdline", pid);
    int fd = open(path, O_RDONLY);
    if (fd < 0)
        return 0;
    ssize_t n = read(fd, buffer, sizeof buffer - 1);
    close(fd);
    if (n <= 0)
        return 0;
    buffer[n] = 0;
    if (strstr(buffer, "WebKitWebProcess"))
        return 1;
    for (ssize_t i = 0; i < n; i++)
        if (buffer[i] == 0)
            buffer[i] = ' ';
    return strstr(buffer, "--type=renderer") != NULL;
}

static void add_tree(int pid) {
    int known = 0;
    for (int i = 0; i < g_proc_count; i++)
        if (g_procs[i]->pid == pid) {
            known = 1;
            // A process forked from Chromium's zygote names its type a moment later.
            if (!g_procs[i]->page)
                g_procs[i]->page = is_page_process(pid);
        }
    if (!known && g_proc_count < max_pids) {
        struct proc* p = calloc(1, sizeof *p);
        p->pid = pid;
        p->page = is_page_process(pid);
        p->state = 'S';
        g_procs[g_proc_count++] = p;
    }
    // Each thread has its own list: Chromium starts its children from a launcher thread.
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/task", pid);
    DIR* tasks = opendir(path);
    if (!tasks)
        return;
    struct dirent* task;
    while ((task = readdir(tasks)) != NULL) {
        if (task->d_name[0] == '.')
            continue;
        snprintf(path, sizeof path, "/proc/%d/task/%.16s/children", pid, task->d_name);
        FILE* f = fopen(path, "r");
        if (!f)
            continue;
        int child;
        while (fscanf(f, "%d", &child) == 1)
            add_tree(child);
        fclose(f);
    }
    closedir(tasks);
}

// Main thread's state and CPU time from /proc/PID/task/PID/stat.
static int read_main_thread(int pid, char* state, double* ticks) {
    char path[64], buffer[1024];
    snprintf(path, sizeof path, "/proc/%d/task/%d/stat", pid, pid);
    int fd = open(path, O_RDONLY);
    if (fd < 0)
        return -1;
    ssize_t n = read(fd, buffer, sizeof buffer - 1);
    close(fd);
    if (n <= 0)
        return -1;
    buffer[n] = 0;
    char* end = strrchr(buffer, ')');
    if (!end)
        return -1;
    unsigned long utime = 0, stime = 0;
    // Fields after the name: state ppid pgrp session tty tpgid flags minflt cminflt majflt cmajflt utime stime.
    if (sscanf(end + 2, "%c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", state, &utime, &stime) != 3)
        return -1;
    *ticks = (double)(utime + stime);
    return 0;
}

static void* watch_threads(void* unused) {
    (void)unused;
    double last_scan = 0;
    while (!atomic_load(&g_stop)) {
        double at = now_ms();
        if (at - last_scan > 20) {
            add_tree(g_root);
            last_scan = at;
        }
        for (int i = 0; i < g_proc_count; i++) {
            struct proc* p = g_procs[i];
            if (!p->page)
                continue;
            char state;
            double ticks;
            if (read_main_thread(p->pid, &state, &ticks) != 0)
                state = 'X';
            else
                p->cpu_ticks = ticks;
            double t = at - g_t0;
            if (state == 'R' && p->state != 'R')
                p->busy_since = t;
            if (state != 'R' && p->state == 'R' && p->run_count < max_runs) {
                p->runs[p->run_count][0] = p->busy_since;
                p->runs[p->run_count][1] = t;
                p->run_count++;
            }
            p->state = state;
        }
        usleep(1000);
    }
    return NULL;
}

// Ended from outside: the program goes with the probe.
static void on_signal(int signal_number) {
    if (g_root > 0)
        kill(-g_root, SIGKILL);
    _exit(128 + signal_number);
}

static long tree_pss_kb(int* count) {
    long total = 0;
    *count = 0;
    for (int i = 0; i < g_proc_count; i++) {
        char path[64], line[256];
        snprintf(path, sizeof path, "/proc/%d/smaps_rollup", g_procs[i]->pid);
        FILE* f = fopen(path, "r");
        if (!f)
            continue;
        long kb;
        while (fgets(line, sizeof line, f))
            if (sscanf(line, "Pss: %ld kB", &kb) == 1) {
                total += kb;
                ++*count;
                break;
            }
        fclose(f);
    }
    return total;
}

// The whole process's time, exec to exit, COUNT times one after another.
static int time_runs(int count, char** argv) {
    printf("[");
    for (int i = 0; i < count; i++) {
        double start = now_ms();
        pid_t child;
        int rc = posix_spawnp(&child, argv[0], NULL, NULL, argv, environ);
        if (rc != 0) {
            fprintf(stderr, "frame_probe: cannot start %s: %s\n", argv[0], strerror(rc));
            return 2;
        }
        int status;
        struct rusage usage;
        wait4(child, &status, 0, &usage);
        double cpu = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                     (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
        printf("%s{\"wall\":%.2f,\"cpu\":%.2f}", i ? "," : "", now_ms() - start, cpu);
    }
    printf("]\n");
    return 0;
}

// The screen as it is now, as a PPM picture.
static void write_screen(const char* path) {
    FILE* f = fopen(path, "wb");
    if (!f)
        return;
    const struct screen* s = &g_screen;
    fprintf(f, "P6\n%d %d\n255\n", s->width, s->height);
    for (int y = 0; y < s->height; y++)
        for (int x = 0; x < s->width; x++) {
            uint32_t p = ((const uint32_t*)(s->pixels + (size_t)y * s->stride))[x];
            uint8_t rgb[3] = {(uint8_t)(p >> s->red_shift), (uint8_t)(p >> s->green_shift), (uint8_t)(p >> s->blue_shift)};
            fwrite(rgb, 1, 3, f);
        }
    fclose(f);
}

int main(int argc, char** argv) {
    if (argc >= 5 && strcmp(argv[1], "--times") == 0 && strcmp(argv[3], "--") == 0)
        return time_runs(atoi(argv[2]), argv + 4);
    if (argc < 7 || strcmp(argv[5], "--") != 0) {
        fprintf(stderr, "usage: frame_probe FRAMEBUFFER_FILE SETTLE_MS HOLD_MS TIMEOUT_MS -- PROGRAM ARGS...\n");
        return 2;
    }
    if (open_screen(argv[1], &g_screen) != 0) {
        fprintf(stderr, "frame_probe: cannot map %s\n", argv[1]);
        return 2;
    }
    g_settle_ms = atoi(argv[2]);
    int hold_ms = atoi(argv[3]), timeout_ms = atoi(argv[4]);
    g_tiles_x = (g_screen.width + tile - 1) / tile;
    g_tiles_y = (g_screen.height + tile - 1) / tile;
    double region[4] = {0, 0, 1, 1};
    if (getenv("NRV_TEXT_REGION"))
        sscanf(getenv("NRV_TEXT_REGION"), "%lf,%lf,%lf,%lf", &region[0], &region[1], &region[2], &region[3]);
    g_region[0] = (int)(region[0] * g_screen.width);
    g_region[1] = (int)(region[1] * g_screen.height);
    g_region[2] = (int)(region[2] * g_screen.width);
    g_region[3] = (int)(region[3] * g_screen.height);

    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attr, 0);
    pthread_t frames, threads;
    g_t0 = now_ms();
    pthread_create(&frames, NULL, watch_frames, NULL);
    pid_t child;
    int rc = posix_spawnp(&child, argv[6], NULL, &attr, argv + 6, environ);
    if (rc != 0) {
        fprintf(stderr, "frame_probe: cannot start %s: %s\n", argv[6], strerror(rc));
        return 2;
    }
    g_root = child;
    signal(SIGTERM, on_signal);
    signal(SIGINT, on_signal);
    pthread_create(&threads, NULL, watch_threads, NULL);

    // Until the frames settle (or the program ends, or the time is up), then the hold.
    double deadline = g_t0 + timeout_ms;
    int status = 0, ended = 0;
    while (now_ms() < deadline) {
        if (waitpid(child, &status, WNOHANG) == child) {
            ended = 1;
            break;
        }
        if (g_settled_at != 0)
            break;
        usleep(10000);
    }
    double drawn = g_settled_at;
    int processes = 0;
    long pss = 0;
    if (!ended && drawn != 0) {
        while (now_ms() < drawn + hold_ms && waitpid(child, &status, WNOHANG) != child)
            usleep(10000);
        add_tree(g_root);
        pss = tree_pss_kb(&processes);
    }
    atomic_store(&g_stop, 1);
    pthread_join(frames, NULL);
    if (getenv("NRV_PROBE_SCREEN"))
        write_screen(getenv("NRV_PROBE_SCREEN"));
    pthread_join(threads, NULL);
    kill(-child, SIGTERM);
    for (int i = 0; i < 100 && waitpid(child, &status, WNOHANG) != child; i++)
        usleep(20000);
    kill(-child, SIGKILL);
    waitpid(child, &status, 0);
    for (int i = 0; i < g_proc_count; i++)
        kill(g_procs[i]->pid, SIGKILL);

    // The final frame is the reference: the page fully drawn is the first frame
    // after the last one that still differed from it in more than two tiles.
    const struct frame* last = &g_frames[g_frame_count - 1];
    double map_at = -1, text_at = -1, drawn_at = -1;
    for (int i = 0; i < g_frame_count; i++)
        if (map_at < 0 && g_frames[i].lit_count > g_screen.width * g_screen.height / 2)
            map_at = g_frames[i].at;
    for (int i = g_frame_count - 1; i >= 0; i--)
        if (tiles_differ(&g_frames[i], last) > 2) {
            drawn_at = i + 1 < g_frame_count ? g_frames[i + 1].at : -1;
            break;
        }
    // Text: the region holds at least half of the final frame's dark pixels at
    // their places, and not more than as many again elsewhere (the black of an
    // undrawn screen is not text).
    int rw = g_region[2] - g_region[0], rh = g_region[3] - g_region[1];
    for (int i = 0; i < g_frame_count && last->dark_count > 0; i++) {
        const struct frame* f = &g_frames[i];
        int common = 0;
        for (size_t b = 0; b < (size_t)(rw * rh + 7) / 8; b++)
            common += __builtin_popcount(f->dark[b] & last->dark[b]);
        if (common * 2 >= last->dark_count && f->dark_count - common <= last->dark_count) {
            text_at = f->at;
            break;
        }
    }
    double longest = 0, longest_start = 0, longest_after_start = 0;
    double page_ticks = -1;
    const struct proc* page = NULL;
    for (int i = 0; i < g_proc_count; i++)
        if (g_procs[i]->page && g_procs[i]->cpu_ticks > page_ticks) {
            page_ticks = g_procs[i]->cpu_ticks;
            page = g_procs[i];
        }
    for (int r = 0; page && r < page->run_count; r++) {
        double start = page->runs[r][0], end = page->runs[r][1];
        if (drawn_at >= 0 && start > drawn_at)
            break;
        if (end - start > longest) {
            longest = end - start;
            longest_start = start;
        }
        // The first stretch is the process's own start (loading and relocating
        // the engine's libraries), before it runs any task of the page.
        if (r > 0 && end - start > longest_after_start)
            longest_after_start = end - start;
    }
    printf("{\"map\":%.1f,\"text\":%.1f,\"drawn\":%.1f,\"longestTask\":%.1f,\"longestTaskAt\":%.1f,"
           "\"longestAfterStart\":%.1f,\"pssKiB\":%ld,\"processes\":%d,\"frames\":%d,\"ended\":%s,\"exit\":%d}\n",
           map_at, text_at, drawn_at, longest, longest_start, longest_after_start, pss, processes, g_frame_count,
           ended ? "true" : "false",
           ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    return 0;
}
