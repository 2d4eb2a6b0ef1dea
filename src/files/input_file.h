// SPDX-License-Identifier: GPL-3.0-or-later
// A file of the current directory opened for reading as raw bytes: a chip
// image or a picture file. Every byte value from 0 to 255 passes unchanged,
// with no line-end or end-of-file translation.
#ifndef VELK_FILES_INPUT_FILE_H_
#define VELK_FILES_INPUT_FILE_H_

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "files/disk_interface.h"
#include "files/file_identity.h"
#include "files/folder_listing.h"

namespace velk {

class InputFile {
 public:
  InputFile() = default;
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  ~InputFile() { close(); }

  // Opens a file for reading. The exact name is tried first; on a file
  // system that tells letter case apart, a file whose name differs from it
  // only in the case of ASCII letters is taken when the exact one is
  // missing (the first in byte order, so the choice is repeatable). Only a
  // regular file, or a link to one, opens: a directory, a FIFO or a device
  // in its place counts as a file that cannot be opened. False on failure,
  // leaving the file closed. The file keeps to `disk` until it is closed,
  // and the disk must outlive it.
  bool open(const char* name, DiskInterface& disk);

  // The same, with the case variants sought in a listing of the folder on
  // `disk` that several opens share.
  bool open(const char* name, DiskInterface& disk, FolderListing& folder);

  bool is_open() const { return fd_ >= 0; }

  // The file's length as the file system told it when the file was opened,
  // in 64 bits, so that a huge file is never taken for one of the right
  // length by a wrapped count. The run checks a length right after the open.
  std::uint64_t length() const { return length_; }

  // Reads up to bytes.size() bytes from where the last read stopped; fewer
  // only at the end of the file. A read failure counts as the end.
  std::size_t read(std::span<std::uint8_t> bytes);

  // Closing a closed file does nothing. What the file was, and what was
  // read of it, are kept until the next open.
  void close();

  // The file last opened, as the file system tells it apart from others
  // (kept after close()); unknown when none was opened.
  const FileIdentity& identity() const { return identity_; }

  // Whether the file last opened is still the same file holding exactly
  // the bytes read from it (which, for a file read to its end, is all of
  // it). True when nothing was read.
  bool unchanged_since_read() const;

 private:
  DiskInterface* disk_ = nullptr;  // the disk of the last open()
  int fd_ = -1;
  std::uint64_t length_ = 0;
  std::string path_;       // the name the file was opened under
  FileIdentity identity_;  // of the file opened
  std::string read_;       // every byte read since the open
};

}  // namespace velk

#endif  // VELK_FILES_INPUT_FILE_H_
