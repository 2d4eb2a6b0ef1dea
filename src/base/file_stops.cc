// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/file_stops.h"

#include "console/console.h"
#include "text/run_texts.h"

namespace velk {

void stop_wrong_length(StreamSlots& slots, const char* name, std::uint64_t measured,
                       std::uint32_t required) {
  console::print(wrong_length_lines(name, measured, required));
  stop(slots);
}

void stop_length_changed(StreamSlots& slots, const char* name, const char* path,
                         std::uint32_t required) {
  console::start_line();
  InputFile now;
  if (!now.open(path)) stop_cannot_open(slots, name);
  stop_wrong_length(slots, name, now.length(), required);
}

void stop_changed(StreamSlots& slots, const char* name, std::uint32_t required) {
  console::start_line();
  InputFile now;
  if (!now.open(name)) stop_cannot_open(slots, name);
  if (now.length() != required) stop_wrong_length(slots, name, now.length(), required);
  console::print(changed_file_line(name));
  stop(slots);
}

void stop_cannot_open(StreamSlots& slots, const char* name) {
  console::start_line();
  console::print(cannot_open_line(name));
  stop(slots);
}

void stop_cannot_create(StreamSlots& slots, const char* name) {
  console::printf("Нельзя создать файл <%s>\n", name);
  stop(slots);
}

}  // namespace velk
