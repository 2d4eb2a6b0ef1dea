// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/program_run.h"

#include <fcntl.h>
#include <iconv.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace velk::test {
namespace fs = std::filesystem;

ScratchFolder::ScratchFolder() {
  std::string pattern = (fs::temp_directory_path() / "velk3ris-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
  std::error_code ec;
  // Tests make files read-only or replace them by directories; undo that.
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(path_, ec);
}

void ScratchFolder::write(const std::string& name, const Bytes& bytes) const {
  std::ofstream out(path_ / name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + name);
}

Bytes ScratchFolder::read(const std::string& name) const {
  std::ifstream in(path_ / name, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + name);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool ScratchFolder::exists(const std::string& name) const {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path_ / name, ec));
}

std::map<std::string, Bytes> ScratchFolder::files() const {
  std::map<std::string, Bytes> result;
  for (const auto& entry : fs::directory_iterator(path_)) {
    if (entry.is_regular_file() && !entry.is_symlink()) {
      const std::string name = entry.path().filename().string();
      result[name] = read(name);
    }
  }
  return result;
}

std::map<std::string, std::string> ScratchFolder::snapshot() const {
  std::map<std::string, std::string> result;
  for (const auto& entry : fs::recursive_directory_iterator(path_)) {
    const std::string name = entry.path().lexically_relative(path_).string();
    const fs::file_status st = entry.symlink_status();
    if (fs::is_symlink(st)) {
      result[name] = "link:" + fs::read_symlink(entry.path()).string();
    } else if (fs::is_regular_file(st)) {
      const Bytes bytes = read(name);
      result[name] = "file:" + std::string(bytes.begin(), bytes.end());
    } else if (fs::is_directory(st)) {
      result[name] = "dir";
    } else {
      result[name] = "other";
    }
  }
  return result;
}

namespace {

bool is_locale_variable(const char* entry) {
  return std::strncmp(entry, "LANG=", 5) == 0 || std::strncmp(entry, "LC_", 3) == 0 ||
         std::strncmp(entry, "LANGUAGE=", 9) == 0;
}

Bytes read_all(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

std::vector<std::string> child_environment(
    const std::vector<std::pair<std::string, std::string>>& extra) {
  auto overridden = [&](const char* entry) {
    for (const auto& [name, value] : extra) {
      if (std::strncmp(entry, name.c_str(), name.size()) == 0 && entry[name.size()] == '=') {
        return true;
      }
    }
    return false;
  };
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    if (!is_locale_variable(*e) && !overridden(*e)) env.emplace_back(*e);
  }
  for (const auto& [name, value] : extra) env.push_back(name + "=" + value);
  return env;
}

std::vector<std::string> program_command(const std::vector<std::string>& arguments) {
  std::vector<std::string> command;
  if (const char* wrapper = std::getenv("VELK_PROGRAM_WRAPPER")) {
    std::istringstream words(wrapper);
    for (std::string word; words >> word;) command.push_back(word);
  }
  const char* program = std::getenv("VELK3RIS_PROGRAM");
  command.emplace_back(program != nullptr ? program : VELK3RIS_PATH);
  command.insert(command.end(), arguments.begin(), arguments.end());
  return command;
}

std::vector<std::string> velk3img_command(const std::string& built,
                                          const std::vector<std::string>& arguments) {
  std::vector<std::string> command;
  if (!velk3img_given()) {
    command.push_back(built);
  } else {
    if (const char* wrapper = std::getenv("VELK_PROGRAM_WRAPPER")) {
      std::istringstream words(wrapper);
      for (std::string word; words >> word;) command.push_back(word);
    }
    command.emplace_back(std::getenv("VELK3IMG_PROGRAM"));
  }
  command.insert(command.end(), arguments.begin(), arguments.end());
  return command;
}

bool velk3img_is_windows() {
  const std::string program = velk3img_given() ? std::getenv("VELK3IMG_PROGRAM") : "";
  return program.size() > 4 && program.substr(program.size() - 4) == ".exe";
}

bool velk3img_given() {
  const char* program = std::getenv("VELK3IMG_PROGRAM");
  return program != nullptr && *program != '\0';
}

RunResult run_velk3ris(const fs::path& folder, const RunOptions& options) {
  return run_command(program_command(options.arguments), folder, options, program_speaks_cp866());
}

namespace {

RunResult run_once(const std::vector<std::string>& command, const fs::path& folder,
                   const RunOptions& options, bool cp866) {
  // Standard input and both outputs go through files beside the folder, so
  // that the folder holds only what the program itself leaves there.
  const ScratchFolder io;
  {
    const Bytes input = cp866 ? to_cp866(options.input, '?') : options.input;
    std::ofstream in(io / "stdin", std::ios::binary);
    in.write(input.data(), static_cast<std::streamsize>(input.size()));
  }

  std::vector<std::string> env_strings = child_environment(options.environment);
  std::vector<char*> envp;
  for (auto& s : env_strings) envp.push_back(s.data());
  envp.push_back(nullptr);

  std::vector<std::string> arg_strings = command;
  const std::string program = arg_strings.front();
  std::vector<char*> argv;
  for (auto& s : arg_strings) argv.push_back(s.data());
  argv.push_back(nullptr);

  const std::string in_path = (io / "stdin").string();
  const std::string out_path = (io / "stdout").string();
  const std::string err_path = (io / "stderr").string();
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    const int in = ::open(in_path.c_str(), O_RDONLY);
    const int out = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0 || ::chdir(folder.c_str()) != 0) ::_exit(126);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    ::execvpe(program.c_str(), argv.data(), envp.data());
    ::_exit(127);
  }

  RunResult result;
  int wstatus = 0;
  struct rusage usage {};
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(options.timeout_seconds);
  for (;;) {
    const pid_t done = ::wait4(pid, &wstatus, WNOHANG, &usage);
    if (done == pid) break;
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::wait4(pid, &wstatus, 0, &usage);
      result.error_output = "[killed: the run did not end within the time limit]";
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  result.peak_memory_kib = usage.ru_maxrss;
  result.output = read_all(io / "stdout");
  const Bytes error_output = read_all(io / "stderr");
  result.output = cp866 ? from_cp866(result.output) : result.output;
  result.error_output += cp866 ? from_cp866(error_output) : error_output;
  return result;
}

// Whether the command starts its program under Wine.
bool under_wine(const std::vector<std::string>& command) {
  return !command.empty() && fs::path(command.front()).filename() == "wine";
}

}  // namespace

RunResult run_command(const std::vector<std::string>& command, const fs::path& folder,
                      const RunOptions& options, bool cp866) {
  // Wine, starting many programs at once, now and then gives up before the
  // program has run at all: it exits with a failure and not a byte on
  // either output. Neither program ever ends so (velk3ris writes its title
  // first, velk3img says why it failed), so such a start is made again.
  constexpr int kStarts = 3;
  for (int start = 1;; ++start) {
    RunResult result = run_once(command, folder, options, cp866);
    const bool not_started = under_wine(command) && result.status != 0 && result.output.empty() &&
                             result.error_output.empty();
    if (!not_started || start == kStarts) return result;
    std::cerr << "[Wine did not start " << command[1] << " (status " << result.status
              << ", no output): started again]\n";
  }
}

std::vector<std::pair<std::string, std::string>> built_locale(const std::string& charmap,
                                                              const std::string& language) {
  static const ScratchFolder locales;
  static std::map<std::string, bool> built;
  const std::string name = language + "." + charmap;
  auto found = built.find(name);
  if (found == built.end()) {
    const std::string command = "localedef -i " + language + " -f " + charmap + " " +
                                (locales / name).string() + " >/dev/null 2>&1";
    // NOLINTNEXTLINE(cert-env33-c): the command is made here, of fixed words and names
    found = built.emplace(name, std::system(command.c_str()) == 0).first;
  }
  if (!found->second) {
    throw std::runtime_error("localedef cannot build " + name +
                             ": the Debian package locales is needed");
  }
  return {{"LOCPATH", locales.path().string()}, {"LC_ALL", name}};
}

std::vector<std::pair<std::string, std::string>> cp866_locale() { return built_locale("IBM866"); }

namespace {

// Converts with the C library's iconv; a character the target lacks becomes
// `replacement`, or is an error when that is 0.
Bytes convert(const char* to, const char* from, const std::string& text, char replacement) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv_open failed");
  std::string in = text, out(text.size() * 4 + 4, '\0');
  char* src = in.data();
  char* dst = out.data();
  std::size_t src_left = in.size(), dst_left = out.size();
  while (src_left > 0) {
    if (iconv(cd, &src, &src_left, &dst, &dst_left) != static_cast<std::size_t>(-1)) break;
    if (replacement == 0 || errno != EILSEQ) {
      iconv_close(cd);
      throw std::runtime_error(std::string("text not convertible to ") + to);
    }
    // Skip one whole UTF-8 character of the input and put the replacement.
    std::size_t skip = 1;
    while (skip < src_left && (static_cast<unsigned char>(src[skip]) & 0xC0) == 0x80) ++skip;
    src += skip;
    src_left -= skip;
    *dst++ = replacement;
    --dst_left;
  }
  iconv_close(cd);
  out.resize(out.size() - dst_left);
  return out;
}

}  // namespace

Bytes encode(const std::string& utf8, const char* encoding, char replacement) {
  return convert(encoding, "UTF-8", utf8, replacement);
}

Bytes to_cp866(const std::string& utf8, char replacement) {
  return convert("CP866", "UTF-8", utf8, replacement);
}

Bytes from_cp866(const Bytes& cp866) { return convert("UTF-8", "CP866", cp866, 0); }

bool program_speaks_cp866() {
  const char* charset = std::getenv("VELK_PROGRAM_CHARSET");
  return charset != nullptr && std::string(charset) == "cp866";
}

Bytes interleave(const Bytes& ds2, const Bytes& ds1) {
  Bytes rom;
  rom.reserve(ds1.size() * 2);
  for (std::size_t k = 0; k < ds1.size(); ++k) {
    rom += ds2[k];
    rom += ds1[k];
  }
  return rom;
}

}  // namespace velk::test
