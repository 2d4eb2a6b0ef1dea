// SPDX-License-Identifier: GPL-3.0-or-later
// A disk for runs in this process: one folder held in memory, names to
// files (bytes), folders, symbolic links and entries nothing can open (as a
// FIFO without a writer is), with faults put at any moment a run touches a
// name.
//
// A fault strikes right before the Nth time the run opens or looks at a
// name (by the last part of the path, as tests/support/fault_injection.c
// counts the program's open() and lstat() calls): opening a file to read
// it, creating or emptying one, looking at what stands at a name, taking or
// giving up the folder's lock. A refused rename counts renames instead,
// with the name as source or destination. Moves are refused where the
// destination is taken, as on Windows; nothing else of either system's
// rules is modelled beyond what file_system.h promises.
#ifndef VELK_TESTS_SUPPORT_MEMORY_DISK_H_
#define VELK_TESTS_SUPPORT_MEMORY_DISK_H_

#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "files/disk_interface.h"

namespace velk::test {

class MemoryDisk final : public DiskInterface {
 public:
  enum class Fault {
    remove,           // the entry is gone
    folder,           // a folder stands in its place
    dangling_link,    // a symbolic link to nothing stands in its place
    unopenable,       // an entry that cannot be opened (a FIFO) stands in its place
    shorter,          // the file loses its second half
    longer,           // the file gains one byte
    refuse_creation,  // from then on nothing new can be created (a read-only folder)
    disk_full,        // from then on only `room` more bytes can be written
    refuse_rename,    // the Nth rename from or to the name fails
  };
  struct FaultAt {
    std::string name;
    int when = 1;  // which open (or rename) of the name, from 1
    Fault fault = Fault::remove;
    std::size_t room = 0;  // for disk_full
  };

  MemoryDisk() = default;
  // A folder holding these regular files, by name.
  explicit MemoryDisk(const std::map<std::string, std::string>& files);

  void write(const std::string& name, const std::string& bytes);
  void make_folder(const std::string& name);
  void make_link(const std::string& name, const std::string& target);
  void make_unopenable(const std::string& name);
  void add_fault(const FaultAt& fault) { faults_.push_back({fault, 0}); }

  // Every entry, as ScratchFolder::snapshot tells them: "file:" and the
  // bytes, "link:" and the target, "dir", or "other".
  std::map<std::string, std::string> snapshot() const;
  // The bytes of a regular file; empty when there is none.
  std::string read(const std::string& name) const;
  // How many files the run holds open now.
  std::size_t open_files() const { return open_.size(); }

  file_system::Entry look_at(const std::string& path) override;
  bool may_replace(const std::string& path, const file_system::Entry& entry) override;
  std::vector<std::string> folder_entries(const std::string& folder) override;
  bool move(const std::string& from, const std::string& to) override;
  void remove_entry(const std::string& path) override;
  void unhide(const std::string&) override {}
  void flush_folder(const std::string&) override {}
  int open_regular(const std::string& path, std::uint64_t* length) override;
  long read_some(int fd, std::uint8_t* bytes, std::size_t size) override;
  int create_new(const std::string& path, const file_system::Entry& earlier) override;
  int open_emptied(const std::string& path) override;
  long write_some(int fd, const std::uint8_t* bytes, std::size_t size) override;
  bool flush_to_disk(int) override { return true; }
  FileIdentity identity_of(int fd) override;
  bool close_file(int fd) override;
  file_system::LockResult try_lock(const std::string& path, file_system::LockHandle* lock) override;
  void release(const std::string& path, file_system::LockHandle* lock) override;
  // A stop from outside never comes to a run in a test.
  int register_temporary(const std::string&) override { return -1; }
  void unregister_temporary(int) override {}

 private:
  enum class Kind { file, folder, link, unopenable };
  struct File {
    std::string bytes;
    std::uint64_t number;
  };
  struct Entry {
    Kind kind = Kind::file;
    std::shared_ptr<File> file;  // of a regular file
    std::string target;          // of a link
    std::uint64_t number = 0;    // of anything else
  };
  struct Open {
    std::shared_ptr<File> file;
    std::size_t at = 0;  // where the next read starts
  };
  struct Armed {
    FaultAt fault;
    int count = 0;
  };

  Entry& put(const std::string& name, Kind kind);
  void touch(const std::string& path);
  bool rename_refused(const std::string& path);
  void strike(const FaultAt& fault);
  FileIdentity identity(const Entry& entry) const;
  int open(std::shared_ptr<File> file);

  std::map<std::string, Entry> entries_;
  std::map<int, Open> open_;
  std::map<std::uint64_t, std::string> locks_;  // held lock files, by number
  std::vector<Armed> faults_;
  std::uint64_t next_number_ = 1;
  int next_fd_ = 3;
  bool creation_refused_ = false;
  std::size_t room_ = std::numeric_limits<std::size_t>::max();
};

}  // namespace velk::test

#endif  // VELK_TESTS_SUPPORT_MEMORY_DISK_H_
