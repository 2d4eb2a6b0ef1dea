// SPDX-License-Identifier: GPL-3.0-or-later
// The heap an import works in, set up before the work starts.
#ifndef VELK3IMG_HEAP_PAGES_H_
#define VELK3IMG_HEAP_PAGES_H_

namespace velk::img {

// An import allocates and frees some ten megabytes of screens, planes and
// tables, each touched whole straight after. On Linux with glibc every
// such block above 128 KiB is a mapping of its own, returned on free and
// faulted in again page by page for the next one: some 2,770 page faults
// for one 320x240 picture, a tenth of its time on a virtual machine. Here
// the heap is grown once by 32 MiB, kept, and asked for large pages, so
// that the blocks are carved from it and reused. Does nothing elsewhere,
// and nothing when the system refuses (the blocks are then as before).
void keep_one_heap_in_large_pages();

}  // namespace velk::img

#endif  // VELK3IMG_HEAP_PAGES_H_
