/* SPDX-License-Identifier: GPL-3.0-or-later */
/* Fault injection for the end-to-end tests, loaded with LD_PRELOAD.
 *
 * VELK_FAULT="NAME:N:ACTION[,NAME:N:ACTION...]" changes the file NAME of the
 * current directory right before the program's N-th open of it (counting
 * from 1), then lets that open go on as usual. So a fault can be put at any
 * moment at which the program touches a file: its first check, a reopen for
 * the rewrite, a reopen at the end. An output counts as touched when the
 * program looks at what stands at its name (lstat): when it is first
 * checked, when the finished run checks it again, and when the earlier file
 * is moved aside. The actions:
 *   remove    the file is gone
 *   dir       a directory stands in its place
 *   fifo      a FIFO with no writer stands in its place
 *   dangling  a symbolic link to nothing stands in its place
 *   full      a symbolic link to /dev/full (a full disk) stands in its place
 *   short     the file loses its second half
 *   long      the file gains one byte
 *   norename  the N-th rename from or to the file fails (see below)
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#define MAX_FAULTS 8

struct fault {
  char name[64];
  int when;
  char action[16];
  int opens;
  int renames;
};

static struct fault faults[MAX_FAULTS];
static int fault_count = -1;

static void parse_faults(void) {
  fault_count = 0;
  const char* spec = getenv("VELK_FAULT");
  if (spec == NULL) return;
  char copy[512];
  snprintf(copy, sizeof copy, "%s", spec);
  char* save = NULL;
  for (char* item = strtok_r(copy, ",", &save); item != NULL && fault_count < MAX_FAULTS;
       item = strtok_r(NULL, ",", &save)) {
    struct fault* f = &faults[fault_count];
    if (sscanf(item, "%63[^:]:%d:%15s", f->name, &f->when, f->action) == 3) ++fault_count;
  }
}

typedef int (*open_fn)(const char*, int, ...);
typedef int (*openat_fn)(int, const char*, int, ...);

/* The next definition of an open function: the C library's (or, in a
 * sanitized program, the sanitizer's). Copied through memcpy, since ISO C
 * has no conversion from an object pointer to a function pointer. */
static open_fn next_open(const char* symbol) {
  void* p = dlsym(RTLD_NEXT, symbol);
  open_fn f;
  memcpy(&f, &p, sizeof f);
  return f;
}

static openat_fn next_openat(const char* symbol) {
  void* p = dlsym(RTLD_NEXT, symbol);
  openat_fn f;
  memcpy(&f, &p, sizeof f);
  return f;
}

static void replace(const char* name, const char* action) {
  struct stat st;
  if (strcmp(action, "short") == 0) {
    if (stat(name, &st) == 0) (void)!truncate(name, st.st_size / 2);
    return;
  }
  if (strcmp(action, "long") == 0) {
    const int fd = next_open("open")(name, O_WRONLY | O_APPEND);
    if (fd >= 0) {
      (void)!write(fd, "\x01", 1);
      close(fd);
    }
    return;
  }
  unlink(name);
  if (strcmp(action, "dir") == 0) mkdir(name, 0755);
  if (strcmp(action, "fifo") == 0) mkfifo(name, 0644);
  if (strcmp(action, "dangling") == 0) (void)!symlink("no-such-file", name);
  if (strcmp(action, "full") == 0) (void)!symlink("/dev/full", name);
}

static void before_open(const char* path) {
  if (fault_count < 0) parse_faults();
  const char* base = strrchr(path, '/');
  base = base != NULL ? base + 1 : path;
  for (int i = 0; i < fault_count; ++i) {
    if (strcmp(faults[i].action, "norename") != 0 && strcmp(faults[i].name, base) == 0 &&
        ++faults[i].opens == faults[i].when) {
      replace(path, faults[i].action);
    }
  }
}

/* The program opens its files with open(); the C library may reach it under
 * any of these names. */
#define MODE_ARG                       \
  mode_t mode = 0;                     \
  if (flags & (O_CREAT | O_TMPFILE)) { \
    va_list args;                      \
    va_start(args, flags);             \
    mode = (mode_t)va_arg(args, int);  \
    va_end(args);                      \
  }

int open(const char* path, int flags, ...) {
  MODE_ARG
  before_open(path);
  return next_open("open")(path, flags, mode);
}

int open64(const char* path, int flags, ...) {
  MODE_ARG
  before_open(path);
  return next_open("open64")(path, flags, mode);
}

int openat(int dirfd, const char* path, int flags, ...) {
  MODE_ARG
  before_open(path);
  return next_openat("openat")(dirfd, path, flags, mode);
}

int openat64(int dirfd, const char* path, int flags, ...) {
  MODE_ARG
  before_open(path);
  return next_openat("openat64")(dirfd, path, flags, mode);
}

/* The program looks at an output's name (lstat) when it first checks it,
 * when the finished run checks it once more, and when it moves the earlier
 * file aside. */
typedef int (*lstat_fn)(const char*, struct stat*);

static int next_lstat(const char* symbol, const char* path, struct stat* st) {
  void* p = dlsym(RTLD_NEXT, symbol);
  lstat_fn f;
  memcpy(&f, &p, sizeof f);
  return f(path, st);
}

int lstat(const char* path, struct stat* st) {
  before_open(path);
  return next_lstat("lstat", path, st);
}

typedef int (*lstat64_fn)(const char*, struct stat64*);

int lstat64(const char* path, struct stat64* st) {
  before_open(path);
  void* p = dlsym(RTLD_NEXT, "lstat64");
  lstat64_fn f;
  memcpy(&f, &p, sizeof f);
  return f(path, st);
}

/* "NAME:N:norename": the program's N-th rename with NAME as its source or
 * its destination fails, as when another user's file stands in a shared
 * folder or another program holds the file. Counted apart from the opens. */
typedef int (*rename_fn)(const char*, const char*);

static int rename_refused(const char* path) {
  if (fault_count < 0) parse_faults();
  const char* base = strrchr(path, '/');
  base = base != NULL ? base + 1 : path;
  int refused = 0;
  for (int i = 0; i < fault_count; ++i) {
    if (strcmp(faults[i].action, "norename") == 0 && strcmp(faults[i].name, base) == 0 &&
        ++faults[i].renames == faults[i].when) {
      refused = 1;
    }
  }
  return refused;
}

int rename(const char* from, const char* to) {
  const int refused = rename_refused(from) | rename_refused(to);
  if (refused) {
    errno = EPERM;
    return -1;
  }
  void* p = dlsym(RTLD_NEXT, "rename");
  rename_fn f;
  memcpy(&f, &p, sizeof f);
  return f(from, to);
}
