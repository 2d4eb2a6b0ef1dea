// SPDX-License-Identifier: GPL-3.0-or-later
// An X window dump (xwd -id WINDOW), the emulator's window as the X server
// holds it: one pixel of the window for each of its pixels, no scaling.
#ifndef VELK_TESTS_EMULATOR_WINDOW_DUMP_H_
#define VELK_TESTS_EMULATOR_WINDOW_DUMP_H_

#include <optional>
#include <string>
#include <string_view>

#include "image.h"

namespace velk::emulator {

// The window's pixels as RGBA (alpha 255), from the bytes of an xwd file of
// a true-colour window (24 or 32 bits a pixel, either byte order); nullopt
// with *error saying what is wrong.
std::optional<img::Image> read_window_dump(std::string_view bytes, std::string* error);

}  // namespace velk::emulator

#endif  // VELK_TESTS_EMULATOR_WINDOW_DUMP_H_
