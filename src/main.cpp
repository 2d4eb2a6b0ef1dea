// SPDX-License-Identifier: GPL-3.0-or-later
// velk3ris: puts new screen pictures and their palettes into the firmware of
// the ВЕЛК-3 television test-signal generator. Run it without arguments in a
// folder that holds the chip images and the picture files.
#include "console/console.h"
#include "console/key_input.h"
#include "console/stop_signals.h"
#include "console/system_console.h"
#include "driver/run_driver.h"
#include "files/system_disk.h"
#include "files/temporary_files.h"
#if defined(_WIN32)
#include "windows/console_window_windows.h"
#endif

int main() {
  velk::console::claim_standard_streams();
  velk::console::install_stop_handlers(velk::remove_temporaries_on_stop);
  velk::console::set_up_screen();
  velk::SystemConsole console;
  velk::SystemDisk disk;
  velk::Run run;  // after the disk, which its files keep to until they close
  const int status = velk::run_driver(run, console, disk);
  velk::console::restore_screen();
#if defined(_WIN32)
  // Started by a double-click, the window stays until the user has read it.
  velk::console::keep_window_until_a_key(velk::console::kCloseWindowPrompt);
#endif
  return status;
}
