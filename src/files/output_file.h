// SPDX-License-Identifier: GPL-3.0-or-later
// A file a program makes (a new chip image, velk3.bin, a picture file),
// written under a temporary name beside the name it will take, and given
// that name only when the whole run has succeeded.
//
// A new chip image goes into a flash programmer. A cut-short one under its
// real name is a dead generator, and an earlier good one must not be lost
// to a run that did not finish. So each output is written to a hidden
// temporary in the same folder (temporary_files.h), flushed to the disk,
// and only at the end do all of them take their names together
// (commit_all). A run that stops for any reason removes its temporaries
// and leaves every name as it was.
//
// Nothing but the names given is ever written. An output name that is a
// link is replaced by the new file: what the link leads to, inside the
// folder or outside it, is never written, created or removed. An output
// can never replace an input: a name that stands for one of the run's
// inputs (through a hard link, a name in other letter case on a file
// system that does not tell case apart, the same folder mounted twice)
// cannot be created. Neither can a name held by a folder, a FIFO or a
// device, a read-only file, another user's file in a shared folder that
// keeps users' files apart (the sticky bit), or, on Windows, a file that
// another program holds open against it.
#ifndef VELK_FILES_OUTPUT_FILE_H_
#define VELK_FILES_OUTPUT_FILE_H_

#include <cstdint>
#include <span>
#include <string>

#include "files/disk_interface.h"
#include "files/file_identity.h"

namespace velk {

class OutputFile {
 public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  // An output that was never committed is removed.
  ~OutputFile() { discard(); }

  // Checks that `name` on `disk` can take a new file and is none of
  // `inputs`, and creates its temporary, empty and open for writing. False
  // when it cannot; then nothing has changed. The output keeps to `disk`
  // until it is committed or discarded, which must outlive it.
  bool create(const std::string& name, DiskInterface& disk,
              std::span<const FileIdentity> inputs = {});

  // Opens the temporary again, emptied. False when it cannot.
  bool reopen();

  bool is_open() const { return fd_ >= 0; }

  // Appends bytes. A failure is remembered and reported by close().
  void write(std::span<const std::uint8_t> bytes);

  // Flushes what was written to the disk and closes the temporary, which
  // stays until commit_all() or discard(). False if a write, the flush or
  // the close failed. Closing a closed file does nothing and returns true.
  bool close();

  // Whether there is a temporary waiting for its real name.
  bool pending() const { return !temporary_.empty(); }

  // The output's name, as given and as the messages show it.
  const char* name() const { return name_.c_str(); }

  // Where the bytes are until they take the name: the temporary's path.
  const std::string& temporary() const { return temporary_; }

  // Removes the temporary, if any.
  void discard();

  // Whether the name can still take the new file as create() found it.
  bool replaceable_now(std::span<const FileIdentity> inputs) const;

 private:
  friend const OutputFile* commit_all(std::span<OutputFile* const> outputs,
                                      std::span<const FileIdentity> inputs);

  DiskInterface* disk_ = nullptr;  // the disk of the last create()
  std::string name_;
  std::string temporary_;  // empty when there is none
  FileIdentity made_;      // the temporary as it was created
  int fd_ = -1;
  bool failed_ = false;
  bool written_ = false;  // bytes written since the last flush
  int registered_ = -1;   // the temporary's entry in the table the stop handler reads
};

// Gives every pending output its real name, all or none: each output's
// name is checked once more, then the earlier files are moved aside, the
// new ones moved into place and the earlier ones removed; should any step
// fail, what was done is undone in reverse, so every name keeps its old
// file (or stays free). Stops from outside wait meanwhile. The new names
// are made durable. Returns the first output that could not take its
// name, or nullptr when all did.
const OutputFile* commit_all(std::span<OutputFile* const> outputs,
                             std::span<const FileIdentity> inputs = {});

}  // namespace velk

#endif  // VELK_FILES_OUTPUT_FILE_H_
