// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/system_disk.h"

#include "files/temporary_files.h"

namespace velk {

namespace sys = file_system;

sys::Entry SystemDisk::look_at(const std::string& path) { return sys::look_at(path); }

bool SystemDisk::may_replace(const std::string& path, const sys::Entry& entry) {
  return sys::may_replace(path, entry);
}

std::vector<std::string> SystemDisk::folder_entries(const std::string& folder) {
  return sys::folder_entries(folder);
}

bool SystemDisk::move(const std::string& from, const std::string& to) {
  return sys::move(from, to);
}

void SystemDisk::remove_entry(const std::string& path) { sys::remove_entry(path.c_str()); }
void SystemDisk::unhide(const std::string& path) { sys::unhide(path); }
void SystemDisk::flush_folder(const std::string& folder) { sys::flush_folder(folder); }

int SystemDisk::open_regular(const std::string& path, std::uint64_t* length) {
  return sys::open_regular(path, length);
}

long SystemDisk::read_some(int fd, std::uint8_t* bytes, std::size_t size) {
  return sys::read_some(fd, bytes, size);
}

int SystemDisk::create_new(const std::string& path, const sys::Entry& earlier) {
  const int fd = sys::create_new(path);
  if (fd >= 0) sys::copy_permissions(earlier, fd);
  return fd;
}

int SystemDisk::open_emptied(const std::string& path) { return sys::open_emptied(path); }

long SystemDisk::write_some(int fd, const std::uint8_t* bytes, std::size_t size) {
  return sys::write_some(fd, bytes, size);
}

bool SystemDisk::flush_to_disk(int fd) { return sys::flush_to_disk(fd); }
FileIdentity SystemDisk::identity_of(int fd) { return sys::identity_of(fd); }
bool SystemDisk::close_file(int fd) { return sys::close_file(fd); }

sys::LockResult SystemDisk::try_lock(const std::string& path, sys::LockHandle* lock) {
  return sys::try_lock(path, lock);
}

void SystemDisk::release(const std::string& path, sys::LockHandle* lock) {
  sys::release(path, lock);
}

int SystemDisk::register_temporary(const std::string& path) {
  return velk::register_temporary(path);
}

void SystemDisk::unregister_temporary(int index) { velk::unregister_temporary(index); }

}  // namespace velk
