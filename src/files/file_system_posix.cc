// SPDX-License-Identifier: GPL-3.0-or-later
// The file-system calls on POSIX.
//
// The folder lock is a file, ".velk3ris.lock" or the like, locked with
// flock(2) (which Linux turns into an fcntl lock on NFS). Its holder
// removes it before letting go, so a folder is left as it was found. That
// needs one more step when taking it: a run that waited on the file may
// get the lock of a file already removed, so the lock counts only once the
// name is seen to lead to the very file locked.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "files/file_system.h"

namespace velk::file_system {
namespace {

FileIdentity identity_from(const struct stat& st) {
  return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino), true};
}

std::string folder_or_dot(const std::string& path) {
  const std::string folder = folder_of(path);
  return folder.empty() ? std::string(".") : folder;
}

}  // namespace

std::string folder_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::vector<std::string> folder_entries(const std::string& folder) {
  std::vector<std::string> names;
  DIR* listing = ::opendir(folder.empty() ? "." : folder.c_str());
  if (listing == nullptr) return names;
  while (const dirent* entry = ::readdir(listing)) {
    const char* name = entry->d_name;
    if (std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0) names.emplace_back(name);
  }
  ::closedir(listing);
  return names;
}

// Opens without blocking (a FIFO would otherwise wait for a writer), then
// checks what the name stands for. The descriptor may stay non-blocking:
// reads of a regular file never wait, whatever the flag says.
int open_regular(const std::string& path, std::uint64_t* length) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    errno = EINVAL;
    return -1;
  }
  *length = static_cast<std::uint64_t>(st.st_size);
  return fd;
}

long read_some(int fd, std::uint8_t* bytes, std::size_t size) {
  for (;;) {
    const ssize_t n = ::read(fd, bytes, size < (1u << 30) ? size : (1u << 30));
    if (n >= 0 || errno != EINTR) return static_cast<long>(n);
  }
}

Entry look_at(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) {
    Entry entry;
    entry.unknown = errno != ENOENT && errno != ENOTDIR;
    return entry;
  }
  Entry entry;
  entry.identity = identity_from(st);
  entry.mode = static_cast<std::uint32_t>(st.st_mode & 07777);
  entry.owner = st.st_uid;
  entry.kind = S_ISREG(st.st_mode)   ? EntryKind::regular
               : S_ISLNK(st.st_mode) ? EntryKind::link
                                     : EntryKind::other;
  return entry;
}

bool may_replace(const std::string& path, const Entry& entry) {
  if (entry.kind == EntryKind::absent) return true;
  if (entry.kind == EntryKind::other || entry.unknown) return false;
  // A read-only file is one its owner keeps from changes. (A link has no
  // permissions of its own: it is replaced, not written.)
  if (entry.kind == EntryKind::regular &&
      ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) {
    return false;
  }
  struct stat folder {};
  if (::stat(folder_or_dot(path).c_str(), &folder) != 0) return false;
  if (::faccessat(AT_FDCWD, folder_or_dot(path).c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
    return false;
  }
  // In a sticky folder only the entry's owner, the folder's owner and root
  // may move an entry.
  const uid_t self = ::geteuid();
  const bool may =
      (folder.st_mode & S_ISVTX) == 0 || self == 0 || entry.owner == self || folder.st_uid == self;
  if (!may) errno = EPERM;  // as rename(2) would say
  return may;
}

int create_new(const std::string& path) {
  // O_EXCL refuses any entry at the name, a dangling link included.
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
}

int open_emptied(const std::string& path) {
  return ::open(path.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
}

FileIdentity identity_of(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return {};
  return identity_from(st);
}

void copy_permissions(const Entry& earlier, int fd) {
  if (earlier.kind != EntryKind::regular) return;
  // A new chip image is data: it never becomes a program run as its owner.
  (void)::fchmod(fd, static_cast<mode_t>(earlier.mode & 0777));
}

long write_some(int fd, const std::uint8_t* bytes, std::size_t size) {
  return static_cast<long>(::write(fd, bytes, size < (1u << 30) ? size : (1u << 30)));
}

bool flush_to_disk(int fd) { return ::fsync(fd) == 0; }
bool close_file(int fd) { return ::close(fd) == 0; }
void unhide(const std::string&) {}  // a leading dot hides it; its real name has none

bool move(const std::string& from, const std::string& to) {
  return std::rename(from.c_str(), to.c_str()) == 0;
}

void remove_entry(const char* path) { (void)::unlink(path); }

void flush_folder(const std::string& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  (void)::fsync(fd);
  (void)::close(fd);
}

std::uint64_t random_bits() {
  std::uint64_t bits = 0;
  if (::getrandom(&bits, sizeof bits, GRND_NONBLOCK) == static_cast<ssize_t>(sizeof bits)) {
    return bits;
  }
  // No generator ready (early at boot): the time, the process and a counter
  // still make the name of this run's files one no other run would choose.
  static std::uint64_t counter = 0;
  timespec now{};
  (void)::clock_gettime(CLOCK_REALTIME, &now);
  bits = static_cast<std::uint64_t>(now.tv_nsec) ^ (static_cast<std::uint64_t>(now.tv_sec) << 30) ^
         (static_cast<std::uint64_t>(::getpid()) << 40) ^ ++counter * 0x9E3779B97F4A7C15ULL;
  return bits;
}

void sleep_ms(int ms) {
  timespec wait{ms / 1000, (ms % 1000) * 1000000L};
  while (::nanosleep(&wait, &wait) != 0 && errno == EINTR) {
  }
}

LockResult try_lock(const std::string& path, LockHandle* lock) {
  for (int attempt = 0; attempt < 16; ++attempt) {
    bool made = true;
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0 && errno == EEXIST) {
      made = false;
      fd = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
      // Another user's lock file left by a crash: a lock on it still works.
      if (fd < 0 && errno == EACCES) fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
      if (fd < 0 && errno == ENOENT) continue;  // removed meanwhile: make it anew
    }
    if (fd < 0) return LockResult::failed;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      (void)::close(fd);
      return LockResult::failed;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int why = errno;
      // A file made just now by this run and never locked is removed; one
      // another run may hold is not.
      if (made && why != EWOULDBLOCK) (void)::unlink(path.c_str());
      (void)::close(fd);
      return why == EWOULDBLOCK ? LockResult::held_by_another : LockResult::unsupported;
    }
    struct stat named {};
    if (::lstat(path.c_str(), &named) == 0 && named.st_dev == st.st_dev &&
        named.st_ino == st.st_ino) {
      lock->handle = fd;
      return LockResult::taken;
    }
    (void)::close(fd);  // the file was removed by the run that held it: try again
  }
  return LockResult::held_by_another;
}

void release(const std::string& path, LockHandle* lock) {
  if (lock->handle < 0) return;
  const int fd = static_cast<int>(lock->handle);
  struct stat held {};
  struct stat named {};
  if (::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 &&
      held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
    (void)::unlink(path.c_str());  // while still locked, so no run takes it meanwhile
  }
  (void)::close(fd);
  lock->handle = -1;
}

}  // namespace velk::file_system
