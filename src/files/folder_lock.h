// SPDX-License-Identifier: GPL-3.0-or-later
// One run at a time in a folder. Two runs writing the same outputs would
// leave a mixed set (one run's DS1 image beside the other's DS2 image), and
// one could take the other's temporaries for a dead run's. So a run that
// writes a folder first takes its lock: the file ".velk3ris.lock" in it,
// held from before the run's first temporary there to after its last
// rename, and removed when given up. A second run waits a moment, then
// gives up as for an output it cannot create.
//
// On a file system that has no locks (some network shares) a run goes on
// without one, as before the lock existed; it then sweeps no temporaries,
// since it cannot tell a live run's from a dead one's.
#ifndef VELK_FILES_FOLDER_LOCK_H_
#define VELK_FILES_FOLDER_LOCK_H_

#include <string>

#include "files/disk_interface.h"
#include "files/file_system.h"

namespace velk {

class FolderLock {
 public:
  FolderLock() = default;
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  ~FolderLock() { release(); }

  // Takes the lock of `folder` (with its separator; empty for the current
  // folder) on `disk`, waiting up to `wait_ms` for a run that holds it, and
  // then sweeps the temporaries of dead runs there. False when another run
  // holds it still, or the lock file cannot be made. A lock taken keeps to
  // `disk` until it is given up; the disk must outlive it.
  bool take(const std::string& folder, DiskInterface& disk, int wait_ms = 2000);

  // Whether a lock is held (false after take() on a file system without locks).
  bool held() const { return handle_.handle >= 0; }

  // After a take() that failed: whether another run held the lock (rather
  // than the lock file being impossible to make; errno then says why).
  bool busy() const { return busy_; }

  // Gives it up and removes the lock file. Doing so twice does nothing.
  void release();

 private:
  DiskInterface* disk_ = nullptr;  // the disk of the last take()
  std::string path_;
  file_system::LockHandle handle_;
  int registered_ = -1;  // the lock file in the stop handler's table
  bool busy_ = false;
};

}  // namespace velk

#endif  // VELK_FILES_FOLDER_LOCK_H_
