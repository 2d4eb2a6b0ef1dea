#include "driver/stream_slots.h"

#include <cstdlib>

#include "console/console.h"
#include "driver/byte_file.h"

namespace velk {

StreamSlots slots;

namespace {

constexpr StreamSlot StreamSlots::*kCloseOrder[] = {
    &StreamSlots::in1,  &StreamSlots::in2,  &StreamSlots::out1, &StreamSlots::out2,
    &StreamSlots::ris1, &StreamSlots::ris2, &StreamSlots::ris3, &StreamSlots::ris4,
    &StreamSlots::ris5, &StreamSlots::temp};

// Closes one slot; false if it was written to and a write or the close failed.
bool close_slot(StreamSlot& slot) {
  if (slot.empty()) return true;
  const bool write_failed = std::ferror(slot.stream) != 0;
  const bool close_failed = std::fclose(slot.stream) != 0;
  slot.stream = nullptr;
  const bool ok = slot.written_name == nullptr || (!write_failed && !close_failed);
  return ok;
}

}  // namespace

bool open_slot(StreamSlot& slot, const char* name) {
  slot.stream = open_for_reading(name);
  slot.written_name = nullptr;
  return !slot.empty();
}

bool create_slot(StreamSlot& slot, const char* name) {
  slot.stream = create_for_writing(name);
  slot.written_name = slot.empty() ? nullptr : name;
  return !slot.empty();
}

void fclq() {
  const char* failed[std::size(kCloseOrder)] = {};
  std::size_t failures = 0;
  for (auto member : kCloseOrder) {
    StreamSlot& slot = slots.*member;
    const char* name = slot.written_name;
    if (!close_slot(slot)) failed[failures++] = name;
    slot.written_name = nullptr;
  }
  if (failures == 0) return;
  for (std::size_t i = 0; i < failures; ++i) {
    console::printf("Ошибка записи в файл <%s>\n", failed[i]);
  }
  stop();
}

void fcl() {
  for (auto member : kCloseOrder) {
    StreamSlot& slot = slots.*member;
    close_slot(slot);
    slot.written_name = nullptr;
  }
  console::flush();
  std::exit(1);
}

void stop() {
  console::print("Работа программы остановлена досрочно.");
  fcl();
}

}  // namespace velk
