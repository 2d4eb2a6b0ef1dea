// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/picture_files.h"

namespace velk {
namespace {

constexpr PictureFile kPictures[5] = {{"ris1.bin", &StreamSlots::ris1, &RunState::a},
                                      {"ris2.bin", &StreamSlots::ris2, &RunState::b},
                                      {"ris3.bin", &StreamSlots::ris3, &RunState::c},
                                      {"ris4.bin", &StreamSlots::ris4, &RunState::e},
                                      {"ris5.bin", &StreamSlots::ris5, &RunState::f}};

}  // namespace

const PictureFile& picture_file(int k) { return kPictures[k - 1]; }
const char* picture_file_name(int k) { return kPictures[k - 1].name; }
bool picture_present(const RunState& run, int k) { return run.*kPictures[k - 1].absent == 0; }
InputFile& picture_stream(StreamSlots& slots, int k) { return slots.*kPictures[k - 1].slot; }

}  // namespace velk
