/* SPDX-License-Identifier: GPL-3.0-or-later */
/* The yardstick for the whole-run benchmark: the file work of a velk3ris
 * run, in C with the C library alone, in large blocks with the files in
 * memory. It reads the chip pair and the present pictures, takes the keys
 * from standard input, and makes its outputs as velk3ris does: each written
 * under a temporary name, flushed to the disk, and renamed into place, the
 * folder flushed after. It checks nothing and prints nothing: it is what a
 * run costs when the program itself costs nothing.
 *
 *   block_reference DS1 DS2 NEW1 NEW2 PAIRS [PICTURE_FIRST PALETTE_FIRST]...
 *
 * One slot pair of first byte pairs per picture slot of the board (the
 * benchmark takes them from the board table); picture k is risK.bin. With
 * no picture present only velk3.bin is made, from the source chip pair. */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

enum { kPictureBytes = 38400, kPaletteWords = 16, kMaxPairs = 1 << 18 };

static unsigned char ds1[kMaxPairs], ds2[kMaxPairs], rom[2 * kMaxPairs];
static unsigned char picture[kPictureBytes];
static char keys[1 << 16];

static size_t slurp(const char* name, unsigned char* into, size_t size) {
  const int fd = open(name, O_RDONLY);
  if (fd < 0) return 0;
  size_t done = 0;
  ssize_t n;
  while (done < size && (n = read(fd, into + done, size - done)) > 0) done += (size_t)n;
  close(fd);
  return done;
}

static void make(const char* name, const unsigned char* bytes, size_t size) {
  char temporary[256];
  snprintf(temporary, sizeof temporary, ".velk3ris-%d-%s.tmp", (int)getpid(), name);
  const int fd = open(temporary, O_WRONLY | O_CREAT | O_EXCL, 0666);
  if (fd < 0) exit(1);
  if (write(fd, bytes, size) != (ssize_t)size || fsync(fd) != 0 || close(fd) != 0) exit(1);
  if (rename(temporary, name) != 0) exit(1);
}

static int hex(int c) { return c <= '9' ? c - '0' : c - 'a' + 10; }

int main(int argc, char** argv) {
  if (argc < 6) return 2;
  const size_t pairs = strtoul(argv[5], NULL, 10);
  if (pairs > kMaxPairs) return 2;
  slurp(argv[1], ds1, pairs);
  slurp(argv[2], ds2, pairs);
  size_t key_count = 0;
  ssize_t n;
  while (key_count < sizeof keys && (n = read(0, keys + key_count, sizeof keys - key_count)) > 0)
    key_count += (size_t)n;

  size_t key = 1; /* the answer to the question */
  int replaced = 0;
  for (int k = 1; 6 + 2 * (k - 1) + 1 < argc; ++k) {
    char name[32];
    snprintf(name, sizeof name, "ris%d.bin", k);
    if (slurp(name, picture, sizeof picture) != sizeof picture) continue;
    const size_t first = strtoul(argv[6 + 2 * (k - 1)], NULL, 10);
    const size_t palette = strtoul(argv[7 + 2 * (k - 1)], NULL, 10);
    for (size_t i = 0; i < kPictureBytes / 2; ++i) {
      ds2[first + i] = picture[2 * i];
      ds1[first + i] = picture[2 * i + 1];
    }
    for (size_t g = 0; g < kPaletteWords && key + 4 <= key_count; ++g, key += 4) {
      ds2[palette + g] = (unsigned char)(hex(keys[key]) * 16 + hex(keys[key + 1]));
      ds1[palette + g] = (unsigned char)(hex(keys[key + 2]) * 16 + hex(keys[key + 3]));
    }
    ++replaced;
  }
  for (size_t i = 0; i < pairs; ++i) {
    rom[2 * i] = ds2[i];
    rom[2 * i + 1] = ds1[i];
  }
  if (replaced > 0) {
    make(argv[3], ds1, pairs);
    make(argv[4], ds2, pairs);
  }
  make("velk3.bin", rom, 2 * pairs);
  const int folder = open(".", O_RDONLY | O_DIRECTORY);
  if (folder >= 0) {
    fsync(folder);
    close(folder);
  }
  return 0;
}
