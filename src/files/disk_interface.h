// SPDX-License-Identifier: GPL-3.0-or-later
// What a run does with the disk: the few file operations its inputs, its
// outputs, the folder's lock and the temporaries are made of. The files
// classes are handed one when a file is opened, created or locked, and keep
// it until it is closed. The program's own is the system disk
// (system_disk.h, each call the one of file_system.h of the same name); a
// test hands them one that holds its files in memory.
//
// Each call means what file_system.h says of it, errno included: a bare
// name is one of the current folder, nothing is followed on the way to
// writing, and a handle is a small number the disk gives out, valid until
// close_file.
#ifndef VELK_FILES_DISK_INTERFACE_H_
#define VELK_FILES_DISK_INTERFACE_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "files/file_identity.h"
#include "files/file_system.h"

namespace velk {

struct DiskInterface {
  virtual ~DiskInterface() = default;

  // Names in a folder.
  virtual file_system::Entry look_at(const std::string& path) = 0;
  virtual bool may_replace(const std::string& path, const file_system::Entry& entry) = 0;
  virtual std::vector<std::string> folder_entries(const std::string& folder) = 0;
  virtual bool move(const std::string& from, const std::string& to) = 0;
  virtual void remove_entry(const std::string& path) = 0;
  virtual void unhide(const std::string& path) = 0;
  virtual void flush_folder(const std::string& folder) = 0;

  // A file read: opened only if it is a regular file, a link followed.
  virtual int open_regular(const std::string& path, std::uint64_t* length) = 0;
  virtual long read_some(int fd, std::uint8_t* bytes, std::size_t size) = 0;

  // A file written: created new where nothing stands, with the permissions
  // of the `earlier` file it is to replace; or opened again, emptied.
  virtual int create_new(const std::string& path, const file_system::Entry& earlier) = 0;
  virtual int open_emptied(const std::string& path) = 0;
  virtual long write_some(int fd, const std::uint8_t* bytes, std::size_t size) = 0;
  virtual bool flush_to_disk(int fd) = 0;

  // Either.
  virtual FileIdentity identity_of(int fd) = 0;
  virtual bool close_file(int fd) = 0;

  // The folder's lock.
  virtual file_system::LockResult try_lock(const std::string& path,
                                           file_system::LockHandle* lock) = 0;
  virtual void release(const std::string& path, file_system::LockHandle* lock) = 0;

  // The table of what a stop from outside removes (temporary_files.h): a
  // path put in it, -1 when it cannot be; and taken out again.
  virtual int register_temporary(const std::string& path) = 0;
  virtual void unregister_temporary(int index) = 0;
};

}  // namespace velk

#endif  // VELK_FILES_DISK_INTERFACE_H_
