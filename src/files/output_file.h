// SPDX-License-Identifier: GPL-3.0-or-later
// A file the run makes (a new chip image, velk3.bin), written under a
// temporary name beside the file it will replace and given its real name
// only when the whole run has succeeded.
//
// A new chip image goes into a flash programmer. A cut-short one under its
// real name is a dead generator, and an earlier good one must not be lost
// to a run that did not finish. So a run writes each output to a hidden
// temporary ".velk3ris-PID-NAME.tmp" in the same folder, flushes it to the
// disk, and only at the end renames all of them into place. A run that
// stops for any reason removes its temporaries and leaves every real name
// as it was. After a crash or a power cut only temporaries can be left;
// the next run removes those whose process is gone.
//
// An output name that is a symbolic link to a regular file replaces that
// file and keeps the link. A name that is (or leads to) anything but a
// regular file, a read-only file, or a folder that cannot be written to,
// cannot be created.
#ifndef VELK_FILES_OUTPUT_FILE_H_
#define VELK_FILES_OUTPUT_FILE_H_

#include <cstdint>
#include <span>
#include <string>

#include "files/folder_entries.h"

namespace velk {

class OutputFile {
 public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  // An output that was never committed is removed.
  ~OutputFile() { discard(); }

  // Checks that `name` (a name of the current folder, kept for the
  // messages) can be made and creates its temporary, empty and
  // open for writing. False when it cannot; then nothing has changed.
  bool create(const char* name);

  // Opens the temporary again, emptied. False when it cannot.
  bool reopen();

  bool is_open() const { return fd_ >= 0; }

  // Appends bytes. A failure is remembered and reported by close().
  void write(std::span<const std::uint8_t> bytes);

  // Flushes what was written to the disk and closes the temporary, which
  // stays until commit() or discard(). False if a write, the flush or the
  // close failed. Closing a closed file does nothing and returns true.
  bool close();

  // Whether there is a temporary waiting for its real name.
  bool pending() const { return !temporary_.empty(); }

  // The output's name as the messages give it.
  const char* name() const { return name_; }

  // The file the rename will replace: the name, or the file its link leads to.
  const std::string& target() const { return target_; }

  // Where the bytes are until commit(): the temporary's path.
  const std::string& temporary() const { return temporary_; }

  // Gives the closed temporary its real name, replacing any earlier file.
  // False if the rename failed (the temporary is then removed).
  bool commit();

  // Removes the temporary, if any.
  void discard();

  // Whether the name can still be replaced as create() found it.
  bool replaceable_now() const;

 private:
  const char* name_ = "";
  std::string target_;     // what the rename replaces: the name, or a link's file
  std::string temporary_;  // empty when there is none
  int fd_ = -1;
  bool failed_ = false;
  bool written_ = false;  // bytes written since the last flush
  int registered_ = -1;   // the temporary's entry in the table the stop handler reads
};

// Removes every temporary of the run, for the stop handlers: safe in a
// signal handler (it only unlinks names from a fixed table).
void remove_temporaries_on_stop();

// Removes the temporaries of earlier runs in the current folder (as listed
// in `folder`) whose process no longer exists.
void remove_stale_temporaries(FolderListing& folder);

// Gives every pending output its real name, with the stop signals held off
// meanwhile, so that a run leaves its outputs all in place or none of them,
// then makes the renames durable. Returns the first output whose rename
// failed, or nullptr.
const OutputFile* commit_all(std::span<OutputFile* const> outputs);

}  // namespace velk

#endif  // VELK_FILES_OUTPUT_FILE_H_
