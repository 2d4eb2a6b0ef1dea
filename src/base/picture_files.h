// SPDX-License-Identifier: GPL-3.0-or-later
// The five picture files of a run, ris1.bin to ris5.bin: each one's name,
// its stream slot and its picture-absent flag. The intake sets the flags;
// the rewrite pass and the end of the run read them.
#ifndef VELK_BASE_PICTURE_FILES_H_
#define VELK_BASE_PICTURE_FILES_H_

#include <cstdint>

#include "base/run.h"

namespace velk {

struct PictureFile {
  const char* name;
  InputFile StreamSlots::*slot;
  std::uint8_t RunState::*absent;
};

// Picture k (1 to 5).
const PictureFile& picture_file(int k);

// The file name of picture k, "ris1.bin" to "ris5.bin".
const char* picture_file_name(int k);

// Whether picture k is present, by its picture-absent flag.
bool picture_present(const RunState& run, int k);

// The stream slot of picture k, ris1 to ris5.
InputFile& picture_stream(StreamSlots& slots, int k);

}  // namespace velk

#endif  // VELK_BASE_PICTURE_FILES_H_
