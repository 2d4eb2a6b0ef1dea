// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/memory_disk.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace velk::test {
namespace {

namespace sys = file_system;

std::string base_name(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The device number every entry of the disk has.
constexpr std::uint64_t kDevice = 1;

}  // namespace

MemoryDisk::MemoryDisk(const std::map<std::string, std::string>& files) {
  for (const auto& [name, bytes] : files) write(name, bytes);
}

MemoryDisk::Entry& MemoryDisk::put(const std::string& name, Kind kind) {
  Entry& entry = entries_[name];
  entry = Entry{};
  entry.kind = kind;
  entry.number = next_number_++;
  if (kind == Kind::file) entry.file = std::make_shared<File>(File{{}, entry.number});
  return entry;
}

void MemoryDisk::write(const std::string& name, const std::string& bytes) {
  put(name, Kind::file).file->bytes = bytes;
}

void MemoryDisk::make_folder(const std::string& name) { put(name, Kind::folder); }

void MemoryDisk::make_link(const std::string& name, const std::string& target) {
  put(name, Kind::link).target = target;
}

void MemoryDisk::make_unopenable(const std::string& name) { put(name, Kind::unopenable); }

std::map<std::string, std::string> MemoryDisk::snapshot() const {
  std::map<std::string, std::string> result;
  for (const auto& [name, entry] : entries_) {
    switch (entry.kind) {
      case Kind::file:
        result[name] = "file:" + entry.file->bytes;
        break;
      case Kind::link:
        result[name] = "link:" + entry.target;
        break;
      case Kind::folder:
        result[name] = "dir";
        break;
      case Kind::unopenable:
        result[name] = "other";
        break;
    }
  }
  return result;
}

std::string MemoryDisk::read(const std::string& name) const {
  const auto found = entries_.find(name);
  if (found == entries_.end() || found->second.kind != Kind::file) return {};
  return found->second.file->bytes;
}

void MemoryDisk::strike(const FaultAt& fault) {
  const std::string& name = fault.name;
  const auto found = entries_.find(name);
  switch (fault.fault) {
    case Fault::remove:
      entries_.erase(name);
      break;
    case Fault::folder:
      make_folder(name);
      break;
    case Fault::dangling_link:
      make_link(name, "no-such-file");
      break;
    case Fault::unopenable:
      make_unopenable(name);
      break;
    case Fault::shorter:
      if (found != entries_.end() && found->second.kind == Kind::file) {
        std::string& bytes = found->second.file->bytes;
        bytes.resize(bytes.size() / 2);
      }
      break;
    case Fault::longer:
      if (found != entries_.end() && found->second.kind == Kind::file) {
        found->second.file->bytes += '\x01';
      }
      break;
    case Fault::refuse_creation:
      creation_refused_ = true;
      break;
    case Fault::disk_full:
      room_ = fault.room;
      break;
    case Fault::refuse_rename:
      break;
  }
}

void MemoryDisk::touch(const std::string& path) {
  const std::string name = base_name(path);
  for (Armed& armed : faults_) {
    if (armed.fault.fault != Fault::refuse_rename && armed.fault.name == name &&
        ++armed.count == armed.fault.when) {
      strike(armed.fault);
    }
  }
}

bool MemoryDisk::rename_refused(const std::string& path) {
  const std::string name = base_name(path);
  bool refused = false;
  for (Armed& armed : faults_) {
    if (armed.fault.fault == Fault::refuse_rename && armed.fault.name == name &&
        ++armed.count == armed.fault.when) {
      refused = true;
    }
  }
  return refused;
}

FileIdentity MemoryDisk::identity(const Entry& entry) const {
  return {kDevice, entry.kind == Kind::file ? entry.file->number : entry.number, true};
}

int MemoryDisk::open(std::shared_ptr<File> file) {
  const int fd = next_fd_++;
  open_[fd] = Open{std::move(file), 0};
  return fd;
}

sys::Entry MemoryDisk::look_at(const std::string& path) {
  touch(path);
  sys::Entry result;
  const auto found = entries_.find(path);
  if (found == entries_.end()) return result;
  const Entry& entry = found->second;
  result.kind = entry.kind == Kind::file   ? sys::EntryKind::regular
                : entry.kind == Kind::link ? sys::EntryKind::link
                                           : sys::EntryKind::other;
  result.identity = identity(entry);
  result.mode = 0644;
  return result;
}

bool MemoryDisk::may_replace(const std::string&, const sys::Entry& entry) {
  return entry.kind == sys::EntryKind::absent ||
         (entry.kind != sys::EntryKind::other && !entry.unknown);
}

std::vector<std::string> MemoryDisk::folder_entries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& [name, entry] : entries_) {
    if (name.size() > folder.size() && name.starts_with(folder) &&
        name.find('/', folder.size()) == std::string::npos) {
      names.push_back(name.substr(folder.size()));
    }
  }
  return names;
}

bool MemoryDisk::move(const std::string& from, const std::string& to) {
  // Both names count, as the program's rename() is seen.
  const bool refused_from = rename_refused(from);
  const bool refused_to = rename_refused(to);
  if (refused_from || refused_to) {
    errno = EPERM;
    return false;
  }
  const auto found = entries_.find(from);
  if (found == entries_.end()) {
    errno = ENOENT;
    return false;
  }
  if (entries_.count(to) != 0) {
    errno = EEXIST;
    return false;
  }
  Entry moved = found->second;
  entries_.erase(found);
  entries_[to] = std::move(moved);
  return true;
}

void MemoryDisk::remove_entry(const std::string& path) { entries_.erase(path); }

int MemoryDisk::open_regular(const std::string& path, std::uint64_t* length) {
  touch(path);
  std::string name = path;
  for (int links = 0; links < 8; ++links) {
    const auto found = entries_.find(name);
    if (found == entries_.end()) {
      errno = ENOENT;
      return -1;
    }
    const Entry& entry = found->second;
    if (entry.kind == Kind::link) {
      name = entry.target;
      continue;
    }
    if (entry.kind != Kind::file) {
      errno = EINVAL;  // opened, and found to be no regular file
      return -1;
    }
    *length = entry.file->bytes.size();
    return open(entry.file);
  }
  errno = ELOOP;
  return -1;
}

long MemoryDisk::read_some(int fd, std::uint8_t* bytes, std::size_t size) {
  const auto found = open_.find(fd);
  if (found == open_.end()) {
    errno = EBADF;
    return -1;
  }
  Open& file = found->second;
  const std::string& all = file.file->bytes;
  const std::size_t n = file.at >= all.size() ? 0 : std::min(size, all.size() - file.at);
  std::memcpy(bytes, all.data() + file.at, n);
  file.at += n;
  return static_cast<long>(n);
}

int MemoryDisk::create_new(const std::string& path, const sys::Entry&) {
  touch(path);
  if (entries_.count(path) != 0) {
    errno = EEXIST;
    return -1;
  }
  if (creation_refused_) {
    errno = EACCES;
    return -1;
  }
  return open(put(path, Kind::file).file);
}

int MemoryDisk::open_emptied(const std::string& path) {
  touch(path);
  const auto found = entries_.find(path);
  if (found == entries_.end() || found->second.kind != Kind::file) {
    errno = found == entries_.end() ? ENOENT : ELOOP;
    return -1;
  }
  found->second.file->bytes.clear();
  return open(found->second.file);
}

long MemoryDisk::write_some(int fd, const std::uint8_t* bytes, std::size_t size) {
  const auto found = open_.find(fd);
  if (found == open_.end()) {
    errno = EBADF;
    return -1;
  }
  const std::size_t n = std::min(size, room_);
  if (n == 0) {
    errno = ENOSPC;
    return -1;
  }
  if (room_ != std::numeric_limits<std::size_t>::max()) room_ -= n;
  found->second.file->bytes.append(reinterpret_cast<const char*>(bytes), n);
  return static_cast<long>(n);
}

FileIdentity MemoryDisk::identity_of(int fd) {
  const auto found = open_.find(fd);
  if (found == open_.end()) return {};
  return {kDevice, found->second.file->number, true};
}

bool MemoryDisk::close_file(int fd) { return open_.erase(fd) == 1; }

sys::LockResult MemoryDisk::try_lock(const std::string& path, sys::LockHandle* lock) {
  touch(path);
  auto found = entries_.find(path);
  if (found == entries_.end()) {
    if (creation_refused_) {
      errno = EACCES;
      return sys::LockResult::failed;
    }
    put(path, Kind::file);
    found = entries_.find(path);
  }
  const Entry& entry = found->second;
  if (entry.kind != Kind::file) {
    errno = EACCES;
    return sys::LockResult::failed;
  }
  if (locks_.count(entry.file->number) != 0) return sys::LockResult::held_by_another;
  locks_[entry.file->number] = path;
  lock->handle = static_cast<long long>(entry.file->number);
  return sys::LockResult::taken;
}

void MemoryDisk::release(const std::string& path, sys::LockHandle* lock) {
  if (lock->handle < 0) return;
  touch(path);
  const auto number = static_cast<std::uint64_t>(lock->handle);
  const auto found = entries_.find(path);
  if (found != entries_.end() && found->second.kind == Kind::file &&
      found->second.file->number == number) {
    entries_.erase(found);  // the lock file goes with the lock, as on the system disk
  }
  locks_.erase(number);
  lock->handle = -1;
}

}  // namespace velk::test
