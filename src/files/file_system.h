// SPDX-License-Identifier: GPL-3.0-or-later
// The few file-system calls the inputs, the outputs, the folder lock and
// the temporaries are made of, each platform's in a file of its own
// (file_system_posix.cc, file_system_windows.cc). Paths are bytes as the
// system takes them: a bare name is one of the current folder. The files
// classes reach them through a DiskInterface (system_disk.h).
//
// Nothing here ever follows a link on the way to writing: an entry is
// looked at as it is (a link as a link), a new file is created only where
// nothing stands, and a move replaces the entry at its destination, never
// the file a link there leads to.
#ifndef VELK_FILES_FILE_SYSTEM_H_
#define VELK_FILES_FILE_SYSTEM_H_

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "files/file_identity.h"

namespace velk::file_system {

enum class EntryKind { absent, regular, link, other };

struct Entry {
  EntryKind kind = EntryKind::absent;
  FileIdentity identity;    // of the entry itself: a link's own
  bool unknown = false;     // it could not be looked at (no permission, an I/O error)
  std::uint32_t mode = 0;   // POSIX permission bits; 0 on Windows
  std::uint64_t owner = 0;  // POSIX user number
};

// What stands at `path`, a link not followed.
Entry look_at(const std::string& path);

// Every entry of `folder` (with its separator; empty for the current
// folder) but "." and "..", in the file system's order; none when the
// folder cannot be read.
std::vector<std::string> folder_entries(const std::string& folder);

// Opens the file at `path` for reading as raw bytes, a link followed, and
// tells its length. Only a regular file opens: for a folder, a FIFO or a
// device there, without waiting for one, errno is EINVAL. -1 on failure;
// errno is ENOENT when nothing stands there (a dangling link included).
int open_regular(const std::string& path, std::uint64_t* length);

// Reads some of the next bytes; how many (0 at the end of the file), or -1.
long read_some(int fd, std::uint8_t* bytes, std::size_t size);

// Whether this process may move or replace the existing entry at `path`:
// not a file its owner keeps from changes (read-only), not another user's
// in a folder that lets only owners remove their files (the sticky bit),
// not held open by a program that forbids it (Windows). A moment's hold,
// as a virus scanner's on a new file, is waited out. When false, errno
// says why.
bool may_replace(const std::string& path, const Entry& entry);

// Creates a new, empty file at `path` for writing, only if nothing stands
// there (a link there counts), hidden on Windows. -1 on failure; errno is
// EEXIST when the name is taken.
int create_new(const std::string& path);

// Opens the file this process created at `path` again, emptied. -1 on failure.
int open_emptied(const std::string& path);

// The identity of an open file.
FileIdentity identity_of(int fd);

// Gives the file open as `fd` the permissions of `earlier`, if it is a
// regular file, without its set-user-ID and set-group-ID bits.
void copy_permissions(const Entry& earlier, int fd);

// Writes some of the bytes; how many, or -1.
long write_some(int fd, const std::uint8_t* bytes, std::size_t size);
bool flush_to_disk(int fd);
bool close_file(int fd);

// Makes a file that was hidden while it was being written an ordinary one.
void unhide(const std::string& path);

// Moves the entry at `from` to `to`, both in one folder. On POSIX an entry
// at `to` is replaced; on Windows the move fails if one is there. A
// moment's hold by another program is waited out.
bool move(const std::string& from, const std::string& to);

// Removes the entry at `path` (a link itself, not what it leads to). Safe
// in a signal handler and on the console's control thread.
void remove_entry(const char* path);

// Makes the names given in `folder` (with its separator, or empty for the
// current one) durable, after moves in it.
void flush_folder(const std::string& folder);

// 64 random bits, from the system's generator.
std::uint64_t random_bits();

void sleep_ms(int ms);

// The folder part of a path, with its separator; empty for a bare name.
std::string folder_of(const std::string& path);

// The folder lock: a file of the folder's own that one run at a time holds.
// try_lock takes it or says why not; release gives it up and removes the
// file; remove_on_stop does what a stop handler may, so the file goes with
// the process.
enum class LockResult { taken, held_by_another, unsupported, failed };
struct LockHandle {
  long long handle = -1;  // a descriptor, or a Windows HANDLE
};
LockResult try_lock(const std::string& path, LockHandle* lock);
void release(const std::string& path, LockHandle* lock);

}  // namespace velk::file_system

#endif  // VELK_FILES_FILE_SYSTEM_H_
