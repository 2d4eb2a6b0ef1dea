// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "files/folder_entries.h"

#if defined(_WIN32)
#include <io.h>
#include <process.h>
#include <windows.h>
#else
#include <signal.h>
#include <unistd.h>
#endif

namespace velk {
namespace {

constexpr char kPrefix[] = ".velk3ris-";
constexpr char kSuffix[] = ".tmp";

// The temporaries of the run, as the stop handler sees them: fixed buffers
// and flags, nothing it would have to allocate or lock.
constexpr int kMaxTemporaries = 8;
constexpr std::size_t kMaxPath = 4096;
char registered_paths[kMaxTemporaries][kMaxPath];
volatile std::sig_atomic_t registered_in_use[kMaxTemporaries];

int register_temporary(const std::string& path) {
  if (path.size() >= kMaxPath) return -1;
  for (int i = 0; i < kMaxTemporaries; ++i) {
    if (registered_in_use[i] != 0) continue;
    std::memcpy(registered_paths[i], path.c_str(), path.size() + 1);
    registered_in_use[i] = 1;  // only now can the handler read it
    return i;
  }
  return -1;
}

void unregister_temporary(int index) {
  if (index >= 0) registered_in_use[index] = 0;
}

#if defined(_WIN32)

int current_process() { return ::_getpid(); }

bool process_exists(long pid) {
  HANDLE h = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
  if (h == nullptr) return GetLastError() != ERROR_INVALID_PARAMETER;
  CloseHandle(h);
  return true;
}

std::string resolve_links(const char* name) { return name; }

bool is_regular(const std::string& path, bool* exists) {
  struct _stat64 st {};
  if (::_stat64(path.c_str(), &st) != 0) {
    *exists = false;
    return errno == ENOENT;
  }
  *exists = true;
  return (st.st_mode & _S_IFMT) == _S_IFREG;
}

bool writable(const std::string& path) { return ::_access(path.c_str(), 2) == 0; }

// Opened with FILE_SHARE_DELETE, so that the stop handler (on the console's
// control-handler thread) can delete a temporary the run still holds open:
// Windows then removes it once the process has closed it.
int create_exclusive(const std::string& path, bool exclusive) {
  const HANDLE h = CreateFileA(
      path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      exclusive ? CREATE_NEW : CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    errno = error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ? EEXIST : EACCES;
    return -1;
  }
  const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(h), _O_WRONLY | _O_BINARY);
  if (fd < 0) CloseHandle(h);
  return fd;
}

void copy_permissions(const std::string&, int) {}
bool flush_to_disk(int fd) { return ::_commit(fd) == 0; }
bool close_descriptor(int fd) { return ::_close(fd) == 0; }
int write_some(int fd, const std::uint8_t* bytes, std::size_t size) {
  return ::_write(fd, bytes, static_cast<unsigned>(std::min<std::size_t>(size, 1u << 30)));
}
bool replace(const std::string& from, const std::string& to) {
  return MoveFileExA(from.c_str(), to.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}
void remove_path(const char* path) { (void)DeleteFileA(path); }
void sync_folder(const std::string&) {}  // MOVEFILE_WRITE_THROUGH has done it

struct HeldSignals {};
HeldSignals hold_stop_signals() { return {}; }
void release_stop_signals(const HeldSignals&) {}

#else

int current_process() { return static_cast<int>(::getpid()); }

bool process_exists(long pid) { return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM; }

// Follows symbolic links to the file they lead to, so that the rename
// replaces that file and the link stays. A link's relative target is taken
// from the link's own folder.
std::string resolve_links(const char* name) {
  std::string path = name;
  for (int depth = 0; depth < 40; ++depth) {
    char target[kMaxPath];
    const ssize_t n = ::readlink(path.c_str(), target, sizeof target - 1);
    if (n < 0) return path;  // not a link
    std::string next(target, static_cast<std::size_t>(n));
    const std::size_t slash = path.rfind('/');
    if (next.front() != '/' && slash != std::string::npos) next.insert(0, path, 0, slash + 1);
    path = std::move(next);
  }
  return path;  // a loop of links: the checks below refuse it
}

bool is_regular(const std::string& path, bool* exists) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) {
    *exists = false;
    return errno == ENOENT;
  }
  *exists = true;
  return S_ISREG(st.st_mode);
}

bool writable(const std::string& path) {
  return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

int create_exclusive(const std::string& path, bool exclusive) {
  const int flags = O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW;
  return ::open(path.c_str(), exclusive ? flags | O_EXCL : flags, 0666);
}

// A file that replaces another keeps its permissions.
void copy_permissions(const std::string& from, int fd) {
  struct stat st {};
  if (::stat(from.c_str(), &st) == 0) (void)::fchmod(fd, st.st_mode & 07777);
}

bool flush_to_disk(int fd) { return ::fsync(fd) == 0; }
bool close_descriptor(int fd) { return ::close(fd) == 0; }
int write_some(int fd, const std::uint8_t* bytes, std::size_t size) {
  return static_cast<int>(::write(fd, bytes, std::min<std::size_t>(size, 1u << 30)));
}
bool replace(const std::string& from, const std::string& to) {
  return std::rename(from.c_str(), to.c_str()) == 0;
}
void remove_path(const char* path) { (void)::unlink(path); }

void sync_folder(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  (void)::fsync(fd);
  (void)::close(fd);
}

struct HeldSignals {
  sigset_t saved;
};
HeldSignals hold_stop_signals() {
  HeldSignals held{};
  sigset_t stops;
  sigemptyset(&stops);
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&stops, sig);
  (void)sigprocmask(SIG_BLOCK, &stops, &held.saved);
  return held;
}
void release_stop_signals(const HeldSignals& held) {
  (void)sigprocmask(SIG_SETMASK, &held.saved, nullptr);
}

#endif

// The folder part of a path, with its slash; empty for a bare name.
std::string folder_of(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string temporary_for(const std::string& target) {
  const std::string folder = folder_of(target);
  return folder + kPrefix + std::to_string(current_process()) + "-" + target.substr(folder.size()) +
         kSuffix;
}

// Whether `name` can be made or replaced; the file it stands for in *target,
// and in *exists whether that file is there already.
bool replaceable(const char* name, std::string* target, bool* exists) {
  *target = resolve_links(name);
  if (!is_regular(*target, exists)) return false;  // a folder, a FIFO, a device, a link loop
  return !*exists || writable(*target);            // not a file its owner keeps from changes
}

}  // namespace

bool OutputFile::create(const char* name) {
  discard();
  std::string file;
  bool exists = false;
  if (!replaceable(name, &file, &exists)) return false;
  const std::string made = temporary_for(file);
  int fd = create_exclusive(made, true);
  if (fd < 0 && errno == EEXIST) {  // left by an earlier process of the same number
    remove_path(made.c_str());
    fd = create_exclusive(made, true);
  }
  if (fd < 0) return false;
  if (exists) copy_permissions(file, fd);
  name_ = name;
  target_ = file;
  temporary_ = made;
  fd_ = fd;
  failed_ = false;
  registered_ = register_temporary(temporary_);
  return true;
}

bool OutputFile::reopen() {
  if (!pending()) return false;
  (void)close();
  fd_ = create_exclusive(temporary_, false);
  failed_ = false;
  return fd_ >= 0;
}

void OutputFile::write(std::span<const std::uint8_t> bytes) {
  while (!bytes.empty() && !failed_) {
    const int n = write_some(fd_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      failed_ = true;
      break;
    }
    bytes = bytes.subspan(static_cast<std::size_t>(n));
    written_ = true;
  }
}

bool OutputFile::close() {
  if (fd_ < 0) return true;
  if (written_ && !flush_to_disk(fd_)) failed_ = true;  // nothing written: nothing to flush
  written_ = false;
  if (!close_descriptor(fd_)) failed_ = true;
  fd_ = -1;
  return !failed_;
}

bool OutputFile::commit() {
  (void)close();
  if (!pending()) return false;
  const bool renamed = replace(temporary_, target_);
  if (!renamed) remove_path(temporary_.c_str());
  unregister_temporary(registered_);
  registered_ = -1;
  temporary_.clear();
  return renamed;
}

void OutputFile::discard() {
  (void)close();
  if (!pending()) return;
  remove_path(temporary_.c_str());
  unregister_temporary(registered_);
  registered_ = -1;
  temporary_.clear();
}

bool OutputFile::replaceable_now() const {
  std::string file;
  bool exists = false;
  return replaceable(name_, &file, &exists) && file == target_;
}

const OutputFile* commit_all(std::span<OutputFile* const> outputs) {
  // Everything that can be known before the first rename is checked first,
  // so that a name taken meanwhile (by a folder, say) leaves all as it was.
  const auto taken = std::find_if(outputs.begin(), outputs.end(), [](const OutputFile* output) {
    return !output->replaceable_now();
  });
  if (taken != outputs.end()) return *taken;
  const HeldSignals held = hold_stop_signals();
  const OutputFile* failed = nullptr;
  std::string folders[kMaxTemporaries];
  std::size_t folder_count = 0;
  for (OutputFile* output : outputs) {
    const std::string folder = folder_of(output->target());
    if (failed == nullptr && !output->commit()) failed = output;
    if (folder_count < kMaxTemporaries &&
        std::find(folders, folders + folder_count, folder) == folders + folder_count) {
      folders[folder_count++] = folder;
    }
  }
  for (std::size_t i = 0; i < folder_count; ++i) sync_folder(folders[i] + ".");
  release_stop_signals(held);
  return failed;
}

void remove_temporaries_on_stop() {
  for (int i = 0; i < kMaxTemporaries; ++i) {
    if (registered_in_use[i] != 0) remove_path(registered_paths[i]);
  }
}

void remove_stale_temporaries(FolderListing& folder) {
  const int self = current_process();
  for (const std::string& name : folder.entries()) {
    const std::string_view entry = name;
    if (!entry.starts_with(kPrefix) || entry.size() <= sizeof kPrefix - 1 + sizeof kSuffix - 1 ||
        !entry.ends_with(kSuffix)) {
      continue;
    }
    char* digits_end = nullptr;
    const long pid = std::strtol(name.c_str() + sizeof kPrefix - 1, &digits_end, 10);
    if (digits_end == nullptr || *digits_end != '-' || pid <= 0) continue;
    if (pid == self || process_exists(pid)) continue;
    remove_path(name.c_str());
  }
}

}  // namespace velk
