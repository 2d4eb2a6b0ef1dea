// SPDX-License-Identifier: GPL-3.0-or-later
// The disk the program runs on: each call is file_system.h's, and the
// temporaries go into the table the stop handlers read.
#ifndef VELK_FILES_SYSTEM_DISK_H_
#define VELK_FILES_SYSTEM_DISK_H_

#include "files/disk_interface.h"

namespace velk {

struct SystemDisk final : DiskInterface {
  file_system::Entry look_at(const std::string& path) override;
  bool may_replace(const std::string& path, const file_system::Entry& entry) override;
  std::vector<std::string> folder_entries(const std::string& folder) override;
  bool move(const std::string& from, const std::string& to) override;
  void remove_entry(const std::string& path) override;
  void unhide(const std::string& path) override;
  void flush_folder(const std::string& folder) override;
  int open_regular(const std::string& path, std::uint64_t* length) override;
  long read_some(int fd, std::uint8_t* bytes, std::size_t size) override;
  int create_new(const std::string& path, const file_system::Entry& earlier) override;
  int open_emptied(const std::string& path) override;
  long write_some(int fd, const std::uint8_t* bytes, std::size_t size) override;
  bool flush_to_disk(int fd) override;
  FileIdentity identity_of(int fd) override;
  bool close_file(int fd) override;
  file_system::LockResult try_lock(const std::string& path, file_system::LockHandle* lock) override;
  void release(const std::string& path, file_system::LockHandle* lock) override;
  int register_temporary(const std::string& path) override;
  void unregister_temporary(int index) override;
};

}  // namespace velk

#endif  // VELK_FILES_SYSTEM_DISK_H_
