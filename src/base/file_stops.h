// SPDX-License-Identifier: GPL-3.0-or-later
// The stops of a run on a file that is not what it must be, each told on
// the console the run is handed.
#ifndef VELK_BASE_FILE_STOPS_H_
#define VELK_BASE_FILE_STOPS_H_

#include <cstdint>

#include "base/run.h"
#include "console/console_interface.h"
#include "files/disk_interface.h"

namespace velk {

// A file of the wrong length:
//   "Неверная длина файла <NAME> !"
//   "Имеется <measured> байтов, должно быть <required> байтов."
// then the stop line.
[[noreturn]] void stop_wrong_length(StreamSlots& slots, ConsoleInterface& console, const char* name,
                                    std::uint64_t measured, std::uint32_t required);

// A file whose length changed since it was checked: measures what the file
// at `path` on `disk` holds now and stops as stop_wrong_length does for
// `name` (or, if it can no longer be opened, as stop_cannot_open does).
[[noreturn]] void stop_length_changed(StreamSlots& slots, ConsoleInterface& console,
                                      DiskInterface& disk, const char* name, const char* path,
                                      std::uint32_t required);

// An input that no longer holds what the run read of it: as
// stop_length_changed when its length is no longer right (or it cannot be
// opened), otherwise "Файл <NAME> изменен во время работы программы" and
// the stop line.
[[noreturn]] void stop_changed(StreamSlots& slots, ConsoleInterface& console, DiskInterface& disk,
                               const char* name, std::uint32_t required);

// A file that cannot be opened: "Нельзя открыть файл <NAME>", the stop line.
[[noreturn]] void stop_cannot_open(StreamSlots& slots, ConsoleInterface& console, const char* name);

// A file that cannot be created: "Нельзя создать файл <NAME>", the stop
// line. Printed where the cursor stands: after the question it follows on
// the question's line, as the program has always shown it.
[[noreturn]] void stop_cannot_create(StreamSlots& slots, ConsoleInterface& console,
                                     const char* name);

}  // namespace velk

#endif  // VELK_BASE_FILE_STOPS_H_
