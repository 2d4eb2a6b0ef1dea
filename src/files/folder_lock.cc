// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/folder_lock.h"

#include "files/stop_guard.h"
#include "files/temporary_files.h"

namespace velk {
namespace {

constexpr char kLockName[] = ".velk3ris.lock";
constexpr int kPollMs = 50;

}  // namespace

bool FolderLock::take(const std::string& folder, DiskInterface& disk, int wait_ms) {
  // The old lock goes first, while path_ and disk_ still name it; release() needs both.
  release();
  busy_ = false;
  disk_ = &disk;
  path_ = folder + kLockName;
  // Counts only the sleeps: the default 2000 ms gives 41 tries with 40 sleeps between them, and a
  // wait of 0 gives one try.
  for (int waited = 0;; waited += kPollMs) {
    file_system::LockResult result;
    {
      // Taken and put in the table together, so a stop never leaves the file.
      StopsHeld stops;
      result = disk.try_lock(path_, &handle_);
      if (result == file_system::LockResult::taken) registered_ = disk.register_temporary(path_);
    }
    switch (result) {
      case file_system::LockResult::taken:
        sweep_temporaries(disk, folder);
        return true;
      case file_system::LockResult::unsupported:
        return true;
      case file_system::LockResult::failed:
        return false;
      case file_system::LockResult::held_by_another:
        break;
    }
    if (waited >= wait_ms) {
      busy_ = true;
      return false;
    }
    file_system::sleep_ms(kPollMs);
  }
}

void FolderLock::release() {
  if (!held()) return;
  // Held over both steps: a stop between them would find the table still naming a path where
  // another run may already have made its own lock.
  StopsHeld stops;
  disk_->release(path_, &handle_);
  disk_->unregister_temporary(registered_);
  registered_ = -1;
}

}  // namespace velk
