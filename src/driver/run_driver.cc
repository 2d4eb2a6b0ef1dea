#include "driver/run_driver.h"

#include "console/console.h"
#include "driver/run_state.h"
#include "driver/stream_slots.h"
#include "intake/chip_pair_detection.h"
#include "rewrite/emulator_image.h"

namespace velk {

RunState run;

namespace {

constexpr const char* kBanner[] = {
    "=====Программа замены рисунков в файлах для ВЕЛК-3=====\n",
    "     (velk3ris, свободная программа для генератора ВЕЛК-3, 2026 г., версия 1b)\n\n",
};

}  // namespace

void run_driver() {
  run = RunState{};
  console::set_up_screen();
  for (const char* line : kBanner) console::print(line);

  detect_chip_pair();
  probe_emulator_image();
  finish_run();
  console::flush();
}

}  // namespace velk
