// The least a reader of every file pays: walks the trees given (keeping folders open up to
// the open-file limit less a reserve), then opens, reads up to 64 KiB and closes every regular
// file by its name relative to its folder (or by full path where the folder was closed), on
// THREADS threads. Prints the walk's and the reads' wall times.
//   cc -O2 -pthread -o readloop readloop.c && ./readloop [-t THREADS] [-n] ROOT...
//   -n: walk only (the baseline a listing such as `find` pays)
#define _GNU_SOURCE
#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

struct file
{
    int dir; // AT_FDCWD: name is a full path
    char* name;
};

static size_t openFolders, folderLimit;

static struct file* files;
static size_t count, capacity;
static atomic_size_t next;
static atomic_llong bytes;

static double now(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

static void walk(int dir, const char* path)
{
    DIR* d = fdopendir(dir);
    if (!d)
        return;
    // This folder's files first, its subfolders after, so its files are one run.
    const size_t first = count;
    char** subs = NULL;
    size_t subCount = 0, subCapacity = 0;
    struct dirent* e;
    while ((e = readdir(d))) {
        if (e->d_name[0] == '.' && (!e->d_name[1] || (e->d_name[1] == '.' && !e->d_name[2])))
            continue;
        struct statx sx;
        if (statx(dir, e->d_name, AT_SYMLINK_NOFOLLOW, STATX_TYPE | STATX_SIZE, &sx) != 0)
            continue;
        if (S_ISDIR(sx.stx_mode)) {
            if (subCount == subCapacity) {
                subCapacity = subCapacity ? subCapacity * 2 : 16;
                subs = realloc(subs, subCapacity * sizeof *subs);
            }
            subs[subCount++] = strdup(e->d_name);
        } else if (S_ISREG(sx.stx_mode)) {
            if (count == capacity) {
                capacity = capacity ? capacity * 2 : 4096;
                files = realloc(files, capacity * sizeof *files);
            }
            files[count].dir = -1;
            files[count++].name = strdup(e->d_name);
        }
    }
    // The folder stays open for the reads while the limit allows (closedir closes `dir`).
    int keep = openFolders < folderLimit ? dup(dir) : -1;
    if (keep >= 0)
        ++openFolders;
    for (size_t i = first; i < count; ++i) {
        if (keep >= 0) {
            files[i].dir = keep;
            continue;
        }
        char* full;
        if (asprintf(&full, "%s/%s", path, files[i].name) < 0)
            exit(1);
        free(files[i].name);
        files[i].name = full;
        files[i].dir = AT_FDCWD;
    }
    for (size_t k = 0; k < subCount; ++k) {
        int sub = openat(dir, subs[k], O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
        if (sub >= 0) {
            char* subPath;
            if (asprintf(&subPath, "%s/%s", path, subs[k]) < 0)
                exit(1);
            walk(sub, subPath);
            free(subPath);
        }
        free(subs[k]);
    }
    free(subs);
    closedir(d);
}

static void* reader(void* unused)
{
    (void)unused;
    char* buffer = malloc(65536);
    long long total = 0;
    for (;;) {
        size_t i = atomic_fetch_add(&next, 1);
        if (i >= count)
            break;
        int fd = openat(files[i].dir, files[i].name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0)
            continue;
        ssize_t got = read(fd, buffer, 65536);
        if (got > 0)
            total += got;
        close(fd);
    }
    atomic_fetch_add(&bytes, total);
    free(buffer);
    return NULL;
}

int main(int argc, char** argv)
{
    int threads = 1, listOnly = 0, opt;
    while ((opt = getopt(argc, argv, "t:n")) != -1) {
        if (opt == 't')
            threads = atoi(optarg);
        else if (opt == 'n')
            listOnly = 1;
    }
    struct rlimit limit;
    getrlimit(RLIMIT_NOFILE, &limit);
    folderLimit = limit.rlim_cur > 2048 ? limit.rlim_cur - 2048 : limit.rlim_cur / 2;
    double start = now();
    for (int i = optind; i < argc; ++i) {
        int root = open(argv[i], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (root >= 0)
            walk(root, argv[i]);
    }
    double walked = now();
    if (!listOnly) {
        pthread_t ids[64];
        if (threads > 64)
            threads = 64;
        for (int t = 0; t < threads; ++t)
            pthread_create(&ids[t], NULL, reader, NULL);
        for (int t = 0; t < threads; ++t)
            pthread_join(ids[t], NULL);
    }
    double done = now();
    printf("%zu files, walk %.3f s, reads %.3f s (%d threads, %lld bytes)\n", count, walked - start,
           done - walked, threads, (long long)atomic_load(&bytes));
    return 0;
}
