// SPDX-License-Identifier: GPL-3.0-or-later
#include "standard_streams.h"

#include <iostream>

#ifdef _WIN32
#include <windows.h>
// after windows.h, which it needs
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cstdio>
#include <streambuf>

#include "windows/text_windows.h"
#endif

namespace velk::img {

#ifdef _WIN32
namespace {

// A stream buffer that gathers UTF-8 text and hands it, whole characters
// only, to the console or to the redirected stream at every flush.
class ConsoleText final : public std::streambuf {
 public:
  ConsoleText(DWORD which, std::FILE* file) : file_(file) {
    const HANDLE h = GetStdHandle(which);
    DWORD mode = 0;
    if (h != nullptr && h != INVALID_HANDLE_VALUE && GetConsoleMode(h, &mode) != 0) {
      console_ = h;
      mode_ = mode;
      SetConsoleMode(h, mode | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
    } else {
      (void)_setmode(_fileno(file), _O_BINARY);
    }
  }
  ~ConsoleText() override {
    write_out(true);
    if (console_ != INVALID_HANDLE_VALUE) SetConsoleMode(console_, mode_);
  }
  ConsoleText(const ConsoleText&) = delete;
  ConsoleText& operator=(const ConsoleText&) = delete;

 protected:
  int_type overflow(int_type c) override {
    if (!traits_type::eq_int_type(c, traits_type::eof())) text_ += traits_type::to_char_type(c);
    return traits_type::not_eof(c);
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    text_.append(s, static_cast<std::size_t>(n));
    return n;
  }
  int sync() override { return write_out(false) ? 0 : -1; }

 private:
  // Writes what is gathered; a character cut short at the end waits for its
  // rest unless `all`.
  bool write_out(bool all) {
    std::size_t end = text_.size();
    if (!all) {
      std::size_t lead = end;
      while (lead > 0 && end - lead < 4 &&
             (static_cast<unsigned char>(text_[lead - 1]) & 0xC0) == 0x80)
        --lead;
      if (lead > 0) {
        const auto first = static_cast<unsigned char>(text_[lead - 1]);
        const std::size_t length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 1;
        if (end - (lead - 1) < length) end = lead - 1;
      }
    }
    const std::string_view text(text_.data(), end);
    bool written = true;
    if (console_ != INVALID_HANDLE_VALUE) {
      const std::wstring wide = console::to_utf16(text);
      DWORD done = 0;
      written = wide.empty() || WriteConsoleW(console_, wide.data(),
                                              static_cast<DWORD>(wide.size()), &done, nullptr) != 0;
    } else {
      const std::string bytes = console::encode_for_redirection(text);
      written = std::fwrite(bytes.data(), 1, bytes.size(), file_) == bytes.size() &&
                std::fflush(file_) == 0;
    }
    text_.erase(0, end);
    return written;
  }

  std::FILE* file_;
  HANDLE console_ = INVALID_HANDLE_VALUE;
  DWORD mode_ = 0;
  std::string text_;
};

}  // namespace

struct StandardStreams::Converters {
  ConsoleText output{STD_OUTPUT_HANDLE, stdout};
  ConsoleText error{STD_ERROR_HANDLE, stderr};
  std::streambuf* cout_buffer = std::cout.rdbuf(&output);
  std::streambuf* cerr_buffer = std::cerr.rdbuf(&error);
  Converters() = default;
  Converters(const Converters&) = delete;
  Converters& operator=(const Converters&) = delete;
  ~Converters() {
    std::cout.flush();
    std::cerr.flush();
    std::cout.rdbuf(cout_buffer);
    std::cerr.rdbuf(cerr_buffer);
  }
};

StandardStreams::StandardStreams() : converters_(std::make_unique<Converters>()) {}

std::vector<std::string> StandardStreams::arguments(int argc, char** argv) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return {argv, argv + argc};
  std::vector<std::string> arguments;
  for (int i = 0; i < count; ++i) arguments.push_back(console::to_utf8(wide[i]));
  LocalFree(static_cast<HLOCAL>(wide));
  return arguments;
}
#else
struct StandardStreams::Converters {};

StandardStreams::StandardStreams() = default;

std::vector<std::string> StandardStreams::arguments(int argc, char** argv) {
  return {argv, argv + argc};
}
#endif

StandardStreams::~StandardStreams() = default;

}  // namespace velk::img
