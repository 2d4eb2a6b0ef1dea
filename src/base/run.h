// SPDX-License-Identifier: GPL-3.0-or-later
// One run of the program: the state that passes from phase to phase, the
// ten stream slots, and the two ways of closing them.
//
// main owns the run and hands it to each phase in turn. A run works on at
// most ten open files, each in a slot of its own: the two chip images being
// read (in1 = DS1, in2 = DS2), the two new chip images being written (out1,
// out2), the five picture files (ris1 to ris5) and the emulator image
// velk3.bin (temp). A phase opens a slot by file name, on the disk it is
// handed; the close routines close all ten together, in that order. What a
// phase prints goes to the console it is handed. A stop unwinds to main as
// a RunStopped; nothing below main ends the process.
#ifndef VELK_BASE_RUN_H_
#define VELK_BASE_RUN_H_

#include <array>
#include <cstdint>

#include "console/console_interface.h"
#include "files/file_identity.h"
#include "files/folder_lock.h"
#include "files/input_file.h"
#include "files/output_file.h"

namespace velk {

// The flags and counters that pass from phase to phase.
struct RunState {
  std::uint8_t d = 0;  // board variant: 1 = AT29C512, 0 = AT29C010
  // Picture-absent flags of pictures 1 to 5: 1 = absent, 0 = present.
  std::uint8_t a = 0, b = 0, c = 0, e = 0, f = 0;
  std::uint8_t j = 0;       // pictures replaced, 0 to 5
  std::uint32_t count = 0;  // bytes measured, byte pairs walked or merged
};

struct StreamSlots {
  InputFile in1, in2;
  OutputFile out1, out2;
  InputFile ris1, ris2, ris3, ris4, ris5;
  OutputFile temp;
  // The current folder's lock, taken by the creation probe before the first
  // temporary and given up when the run ends, after the last rename. The
  // close routines leave it alone.
  FolderLock folder_lock;
};

// The files the run reads (the chip images and the picture files, as last
// opened), which no output may ever replace.
std::array<FileIdentity, 7> input_identities(const StreamSlots& slots);

struct Run {
  RunState state;
  StreamSlots slots;
};

// How a stopped run ends: the exit status main returns.
struct RunStopped {
  int status;
};

// Close-all: closes every slot that holds a file, in the order in1, in2,
// out1, out2, ris1 ... ris5, temp. Closing an output flushes it to the disk;
// its temporary waits for the end of the run. If a write to an output or its
// close failed, the file is not what the run meant to write: once all are
// closed, each such file is named ("Ошибка записи в файл <NAME>") on the
// console and the run stops.
void fclq(StreamSlots& slots, ConsoleInterface& console);

// Close-all-and-stop: closes all ten slots, ignoring write failures (the
// run is failing already), and unwinds to main with exit status 1. The
// outputs' temporaries are removed as the run is taken down.
[[noreturn]] void fcl(StreamSlots& slots);

// The stop of a failed run: the stop line on the console, then
// close-all-and-stop. The caller has printed the failure's own lines.
[[noreturn]] void stop(StreamSlots& slots, ConsoleInterface& console);

}  // namespace velk

#endif  // VELK_BASE_RUN_H_
