// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/run.h"

#include <iterator>

#include "text/run_texts.h"

namespace velk {
namespace {

// One slot in the close order: an input or an output, with the name the
// messages give an output.
struct SlotRef {
  InputFile StreamSlots::*input;
  OutputFile StreamSlots::*output;
};

constexpr SlotRef kCloseOrder[] = {{&StreamSlots::in1, nullptr},  {&StreamSlots::in2, nullptr},
                                   {nullptr, &StreamSlots::out1}, {nullptr, &StreamSlots::out2},
                                   {&StreamSlots::ris1, nullptr}, {&StreamSlots::ris2, nullptr},
                                   {&StreamSlots::ris3, nullptr}, {&StreamSlots::ris4, nullptr},
                                   {&StreamSlots::ris5, nullptr}, {nullptr, &StreamSlots::temp}};

}  // namespace

std::array<FileIdentity, 7> input_identities(const StreamSlots& slots) {
  return {slots.in1.identity(),  slots.in2.identity(),  slots.ris1.identity(),
          slots.ris2.identity(), slots.ris3.identity(), slots.ris4.identity(),
          slots.ris5.identity()};
}

void fclq(StreamSlots& slots, ConsoleInterface& console) {
  const OutputFile* failed[std::size(kCloseOrder)] = {};
  std::size_t failures = 0;
  for (const SlotRef& slot : kCloseOrder) {
    if (slot.input != nullptr) {
      (slots.*slot.input).close();
    } else if (OutputFile& output = slots.*slot.output; !output.close()) {
      failed[failures++] = &output;
    }
  }
  if (failures == 0) return;
  console.start_line();
  for (std::size_t i = 0; i < failures; ++i) {
    console.printf("Ошибка записи в файл <%s>\n", failed[i]->name());
  }
  stop(slots, console);
}

void fcl(StreamSlots& slots) {
  for (const SlotRef& slot : kCloseOrder) {
    if (slot.input != nullptr) {
      (slots.*slot.input).close();
    } else {
      (void)(slots.*slot.output).close();
    }
  }
  throw RunStopped{1};
}

void stop(StreamSlots& slots, ConsoleInterface& console) {
  console.print(stop_line);
  fcl(slots);
}

}  // namespace velk
