// SPDX-License-Identifier: GPL-3.0-or-later
// A console for runs in this process: it keeps every byte printed and types
// the keys it was given, one code a key, then says the input has ended.
#ifndef VELK_TESTS_SUPPORT_MEMORY_CONSOLE_H_
#define VELK_TESTS_SUPPORT_MEMORY_CONSOLE_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "console/console_interface.h"

namespace velk::test {

class MemoryConsole final : public ConsoleInterface {
 public:
  // `keys` are code page 866 codes, one byte a key.
  explicit MemoryConsole(std::string keys = {}) : keys_(std::move(keys)) {}

  void print(std::string_view text) override { text_ += text; }
  void start_line() override {
    if (!text_.empty() && text_.back() != '\n') text_ += '\n';
  }
  void flush() override { ++flushes_; }
  int read_key() override {
    if (next_key_ == keys_.size()) return -1;
    return static_cast<unsigned char>(keys_[next_key_++]);
  }

  // Everything printed, as UTF-8.
  const std::string& text() const { return text_; }
  // The keys not read yet.
  std::string_view keys_left() const { return std::string_view(keys_).substr(next_key_); }
  int flushes() const { return flushes_; }

 private:
  std::string text_;
  std::string keys_;
  std::size_t next_key_ = 0;
  int flushes_ = 0;
};

}  // namespace velk::test

#endif  // VELK_TESTS_SUPPORT_MEMORY_CONSOLE_H_
