// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/temporary_files.h"

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "files/file_system.h"
#include "files/stop_guard.h"

namespace velk {
namespace {

constexpr std::string_view kPrefix = ".velk3ris-";
constexpr std::size_t kTokenDigits = 16;

std::string& token() {
  static std::string digits;
  return digits;
}

std::string run_token() {
  if (token().empty()) draw_new_token();
  return token();
}

constexpr int kMaxTemporaries = 16;
constexpr std::size_t kMaxPath = 4096;
char registered_paths[kMaxTemporaries][kMaxPath];
volatile std::sig_atomic_t registered_in_use[kMaxTemporaries];

bool is_hex_digits(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

}  // namespace

void draw_new_token() {
  static constexpr char kHex[] = "0123456789abcdef";
  std::uint64_t bits = file_system::random_bits();
  std::string digits(kTokenDigits, '0');
  for (char& digit : digits) {
    digit = kHex[bits & 15];
    bits >>= 4;
  }
  token() = digits;
}

std::string temporary_path(const std::string& path, const char* ending) {
  const std::string folder = file_system::folder_of(path);
  return folder + std::string(kPrefix) + run_token() + "-" + path.substr(folder.size()) + ending;
}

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

void remove_temporaries_on_stop() {
  hold_changes_for_good();
  for (int i = 0; i < kMaxTemporaries; ++i) {
    if (registered_in_use[i] != 0) file_system::remove_entry(registered_paths[i]);
  }
}

void sweep_temporaries(DiskInterface& disk, const std::string& folder) {
  const std::string own = run_token();
  for (const std::string& entry : disk.folder_entries(folder)) {
    const std::string_view name = entry;
    const std::size_t head = kPrefix.size() + kTokenDigits + 1;
    if (!name.starts_with(kPrefix) || name.size() <= head + 4 || name[head - 1] != '-' ||
        !is_hex_digits(name.substr(kPrefix.size(), kTokenDigits)) ||
        name.substr(kPrefix.size(), kTokenDigits) == own) {
      continue;
    }
    const std::string path = folder + entry;
    if (name.ends_with(".tmp")) {
      disk.remove_entry(path);
    } else if (name.ends_with(".old")) {
      const std::string earlier = folder + entry.substr(head, entry.size() - head - 4);
      if (disk.look_at(earlier).kind == file_system::EntryKind::absent) {
        (void)disk.move(path, earlier);
      } else {
        disk.remove_entry(path);
      }
    }
  }
}

}  // namespace velk
