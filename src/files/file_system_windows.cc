// SPDX-License-Identifier: GPL-3.0-or-later
// The file-system calls on Windows.
//
// Files are opened with FILE_SHARE_DELETE, so that the console's stop
// handler (on a thread of its own) can remove a temporary the run still
// holds open. A file another program holds open without that share cannot
// be moved or replaced: may_replace() asks for exactly the access a move
// needs (DELETE) to find that out before anything is written. A virus
// scanner holds a new file for a moment: a refusal for sharing is tried
// again for about a second.
//
// The folder lock is ".velk3ris.lock" opened with no sharing at all and
// FILE_FLAG_DELETE_ON_CLOSE: a second run's open fails while the first has
// it, and the file goes with the handle, however the process ends.
// rand_s, the C runtime's door to the system's generator, wants this first.
#define _CRT_RAND_S
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "files/file_system.h"

namespace velk::file_system {
namespace {

// Paths come as UTF-8 (velk3ris's names are ASCII; velk3img's may hold any
// letters) and go to the system as UTF-16.
std::wstring wide(const std::string& path) {
  const int n =
      MultiByteToWideChar(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), nullptr, 0);
  std::wstring text(static_cast<std::size_t>(n > 0 ? n : 0), L'\0');
  if (n > 0) {
    MultiByteToWideChar(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), text.data(), n);
  }
  return text;
}

constexpr int kRetries = 10;
constexpr int kRetryMs = 100;

bool held_by_another_program(DWORD error) {
  return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
         error == ERROR_ACCESS_DENIED;
}

// Opens the entry itself (a link not followed) with `access`.
HANDLE open_entry(const std::string& path, DWORD access) {
  return CreateFileW(wide(path).c_str(), access,
                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                     FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

FileIdentity identity_of_handle(HANDLE h) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(h, &info)) return {};
  return {info.dwVolumeSerialNumber,
          (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow, true};
}

}  // namespace

std::string folder_of(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\:");
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Names as UTF-8, as the writers take them.
std::vector<std::string> folder_entries(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(wide(folder + "*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    char name[MAX_PATH * 4];
    if (WideCharToMultiByte(CP_UTF8, 0, found.cFileName, -1, name, sizeof name, nullptr, nullptr) >
            0 &&
        std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0) {
      names.emplace_back(name);
    }
  } while (FindNextFileW(search, &found) != 0);
  FindClose(search);
  return names;
}

int open_regular(const std::string& path, std::uint64_t* length) {
  const int fd = ::_open(path.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
  if (fd < 0) return -1;
  struct _stat64 st {};
  if (::_fstat64(fd, &st) != 0 || (st.st_mode & _S_IFMT) != _S_IFREG) {
    ::_close(fd);
    errno = EINVAL;
    return -1;
  }
  *length = static_cast<std::uint64_t>(st.st_size);
  return fd;
}

long read_some(int fd, std::uint8_t* bytes, std::size_t size) {
  return ::_read(fd, bytes, static_cast<unsigned>(size < (1u << 30) ? size : (1u << 30)));
}

Entry look_at(const std::string& path) {
  Entry entry;
  const DWORD attributes = GetFileAttributesW(wide(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    entry.unknown = error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND;
    return entry;
  }
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    entry.kind = EntryKind::link;
  } else if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 || (attributes & FILE_ATTRIBUTE_DEVICE)) {
    entry.kind = EntryKind::other;
  } else {
    entry.kind = EntryKind::regular;
  }
  const HANDLE h = open_entry(path, 0);
  if (h != INVALID_HANDLE_VALUE) {
    entry.identity = identity_of_handle(h);
    CloseHandle(h);
  }
  // The read-only attribute, as the mode bits say it on POSIX.
  entry.mode = (attributes & FILE_ATTRIBUTE_READONLY) != 0 ? 0444 : 0666;
  return entry;
}

bool may_replace(const std::string& path, const Entry& entry) {
  if (entry.kind == EntryKind::absent) return true;
  if (entry.kind == EntryKind::other || entry.unknown) return false;
  if (entry.kind == EntryKind::regular && (entry.mode & 0200) == 0) {
    errno = EACCES;
    return false;
  }
  for (int attempt = 0;; ++attempt) {
    const HANDLE h = open_entry(path, DELETE);
    if (h != INVALID_HANDLE_VALUE) {
      CloseHandle(h);
      return true;
    }
    if (!held_by_another_program(GetLastError()) || attempt == kRetries) {
      errno = EACCES;
      return false;
    }
    Sleep(kRetryMs);
  }
}

int create_new(const std::string& path) {
  const HANDLE h = CreateFileW(wide(path).c_str(), GENERIC_WRITE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    errno = error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ? EEXIST : EACCES;
    return -1;
  }
  const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(h), _O_WRONLY | _O_BINARY);
  if (fd < 0) CloseHandle(h);
  return fd;
}

int open_emptied(const std::string& path) {
  const HANDLE h = CreateFileW(wide(path).c_str(), GENERIC_WRITE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               TRUNCATE_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h == INVALID_HANDLE_VALUE) return -1;
  const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(h), _O_WRONLY | _O_BINARY);
  if (fd < 0) CloseHandle(h);
  return fd;
}

FileIdentity identity_of(int fd) {
  const auto h = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
  if (h == INVALID_HANDLE_VALUE) return {};
  return identity_of_handle(h);
}

void copy_permissions(const Entry&, int) {}

long write_some(int fd, const std::uint8_t* bytes, std::size_t size) {
  return ::_write(fd, bytes, static_cast<unsigned>(size < (1u << 30) ? size : (1u << 30)));
}

bool flush_to_disk(int fd) { return ::_commit(fd) == 0; }
bool close_file(int fd) { return ::_close(fd) == 0; }

void unhide(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(wide(path).c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    (void)SetFileAttributesW(wide(path).c_str(),
                             (attributes & ~FILE_ATTRIBUTE_HIDDEN) | FILE_ATTRIBUTE_ARCHIVE);
  }
}

bool move(const std::string& from, const std::string& to) {
  for (int attempt = 0;; ++attempt) {
    if (MoveFileExW(wide(from).c_str(), wide(to).c_str(), MOVEFILE_WRITE_THROUGH) != 0) return true;
    if (!held_by_another_program(GetLastError()) || attempt == kRetries) return false;
    Sleep(kRetryMs);
  }
}

// On the control handler's thread too: converted on the stack.
void remove_entry(const char* path) {
  wchar_t name[MAX_PATH * 4];
  const int n = MultiByteToWideChar(CP_UTF8, 0, path, -1, name, MAX_PATH * 4);
  if (n > 0) (void)DeleteFileW(name);
}

// MOVEFILE_WRITE_THROUGH makes only a move between volumes durable; a
// rename within one folder is made so by flushing the folder itself.
void flush_folder(const std::string& folder) {
  const std::string path = folder.empty() ? std::string(".") : folder;
  const HANDLE h = CreateFileW(wide(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return;
  (void)FlushFileBuffers(h);
  CloseHandle(h);
}

std::uint64_t random_bits() {
  unsigned int low = 0, high = 0;
  if (rand_s(&low) == 0 && rand_s(&high) == 0)
    return (static_cast<std::uint64_t>(high) << 32) | low;
  LARGE_INTEGER now{};
  QueryPerformanceCounter(&now);
  return static_cast<std::uint64_t>(now.QuadPart) ^
         (static_cast<std::uint64_t>(GetCurrentProcessId()) << 40);
}

void sleep_ms(int ms) { Sleep(static_cast<DWORD>(ms)); }

LockResult try_lock(const std::string& path, LockHandle* lock) {
  // Something that is no lock file at the name (a folder, a read-only file,
  // a link someone put there) is never opened: opening a link would reach,
  // and delete on close, the file it leads to.
  const DWORD found = GetFileAttributesW(wide(path).c_str());
  if (found != INVALID_FILE_ATTRIBUTES &&
      (found &
       (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
    errno = EACCES;
    return LockResult::failed;
  }
  const HANDLE h = CreateFileW(
      wide(path).c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr, OPEN_ALWAYS,
      FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    // Refused access is another run's lock file on its way out (deleted,
    // not yet closed).
    if (error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED) {
      return LockResult::held_by_another;
    }
    errno = EACCES;
    return LockResult::failed;
  }
  lock->handle = reinterpret_cast<long long>(h);
  return LockResult::taken;
}

void release(const std::string&, LockHandle* lock) {
  if (lock->handle < 0) return;
  CloseHandle(reinterpret_cast<HANDLE>(lock->handle));  // and the file goes
  lock->handle = -1;
}

}  // namespace velk::file_system
