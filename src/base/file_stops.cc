// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/file_stops.h"

#include "text/run_texts.h"

namespace velk {

void stop_wrong_length(StreamSlots& slots, ConsoleInterface& console, const char* name,
                       std::uint64_t measured, std::uint32_t required) {
  console.print(wrong_length_lines(name, measured, required));
  stop(slots, console);
}

void stop_length_changed(StreamSlots& slots, ConsoleInterface& console, DiskInterface& disk,
                         const char* name, const char* path, std::uint32_t required) {
  console.start_line();
  InputFile now;
  if (!now.open(path, disk)) stop_cannot_open(slots, console, name);
  stop_wrong_length(slots, console, name, now.length(), required);
}

void stop_changed(StreamSlots& slots, ConsoleInterface& console, DiskInterface& disk,
                  const char* name, std::uint32_t required) {
  console.start_line();
  InputFile now;
  if (!now.open(name, disk)) stop_cannot_open(slots, console, name);
  if (now.length() != required) stop_wrong_length(slots, console, name, now.length(), required);
  console.print(changed_file_line(name));
  stop(slots, console);
}

void stop_cannot_open(StreamSlots& slots, ConsoleInterface& console, const char* name) {
  console.start_line();
  console.print(cannot_open_line(name));
  stop(slots, console);
}

void stop_cannot_create(StreamSlots& slots, ConsoleInterface& console, const char* name) {
  console.printf("Нельзя создать файл <%s>\n", name);
  stop(slots, console);
}

}  // namespace velk
