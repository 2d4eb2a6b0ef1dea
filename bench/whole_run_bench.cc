// SPDX-License-Identifier: GPL-3.0-or-later
// Whole runs of velk3ris (every picture of a board present and the palettes
// piped in, or no picture at all) against block_reference, a C program doing
// the same file work in large blocks. Reports the wall time per run and the
// program's peak resident memory.
//
// The paired benchmarks run the two programs by turns, in changing order,
// and report the median of the per-pair ratios: the flushes to the disk
// that dominate both programs drift with whatever else the machine does,
// and a pair taken within a few milliseconds sees the same drift.
//
//   whole_run_bench [benchmark options]
//   whole_run_bench --prepare FOLDER 010|512|none
//       only lays out the folder of one case (under FOLDER: the board whose
//       chips' name ends so, or no picture) and prints the reference's
//       arguments, for counting instructions with callgrind
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "firmware/chip_pair.h"
#include "firmware/chip_pair_layout.h"
#include "firmware/picture_format.h"

namespace {

namespace fs = std::filesystem;

void write_file(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string pattern(std::size_t length, unsigned seed) {
  std::string bytes(length, '\0');
  for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<char>((i * 13 + seed) & 0xFF);
  return bytes;
}

// One case: a board, with all its pictures or none.
struct Case {
  const velk::BoardVariant* board;
  bool pictures;
};

// The reference's arguments for a case: the names, the length and, with
// pictures, every slot's first byte pairs, from the board table.
std::vector<std::string> reference_arguments(const Case& c) {
  const velk::BoardVariant& v = *c.board;
  std::vector<std::string> args = {v.ds1_source, v.ds2_source, v.ds1_new, v.ds2_new,
                                   std::to_string(v.chip_image_length)};
  for (int k = 1; c.pictures && k <= v.pictures; ++k) {
    args.push_back(std::to_string(v.region(velk::RegionKind::picture_slot, k).first_pair));
    args.push_back(std::to_string(v.region(velk::RegionKind::palette_slot, k).first_pair));
  }
  return args;
}

// A folder holding the chip pair of the case, its pictures, and the keys.
fs::path prepare(const Case& c, const fs::path& parent) {
  const velk::BoardVariant& v = *c.board;
  const fs::path folder =
      parent / ("velk3ris-bench-" + std::string(v.chips) + (c.pictures ? "" : "-none"));
  fs::remove_all(folder);
  fs::create_directories(folder);
  write_file(folder / v.ds1_source, pattern(v.chip_image_length, 1));
  write_file(folder / v.ds2_source, pattern(v.chip_image_length, 2));
  std::string keys = "y";
  for (int k = 1; c.pictures && k <= v.pictures; ++k) {
    write_file(folder / velk::ris_file_name(k, ".bin"), pattern(velk::picture_file_length, k));
    for (int g = 0; g < 16; ++g) {
      char group[8];
      std::snprintf(group, sizeof group, "%04x", (k * 0x1357 + g * 0x0F1D) & 0xFFFF);
      keys += group;
    }
  }
  write_file(folder / "keys", keys);
  return folder;
}

// Starts one program in the folder, keys on standard input; traced, it
// stops at its exec so that its exit can be watched. Outputs of the run
// before are removed first, so every run makes them anew.
pid_t start(const fs::path& folder, const std::vector<std::string>& command, bool traced) {
  fs::remove(folder / velk::emulator_image_name);
  for (const velk::BoardVariant* board : velk::boards()) {
    fs::remove(folder / board->ds1_new);
    fs::remove(folder / board->ds2_new);
  }
  std::vector<char*> argv;
  for (const std::string& a : command) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    const int in = open((folder / "keys").c_str(), O_RDONLY);
    const int out = open("/dev/null", O_WRONLY);
    if (in < 0 || out < 0 || chdir(folder.c_str()) != 0) _exit(126);
    dup2(in, 0);
    dup2(out, 1);
    if (traced) ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  return pid;
}

bool run_once(const fs::path& folder, const std::vector<std::string>& command) {
  int status = 0;
  waitpid(start(folder, command, false), &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
         fs::exists(folder / velk::emulator_image_name);
}

// The program's peak resident memory in KiB (VmHWM), read as it exits. The
// child's ru_maxrss would not do: Linux folds the forking process's own
// high-water mark into it at the exec.
long peak_memory_kib(const fs::path& folder, const std::vector<std::string>& command) {
  const pid_t pid = start(folder, command, true);
  int status = 0;
  waitpid(pid, &status, 0);  // stopped at the exec
  ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACEEXIT);
  ptrace(PTRACE_CONT, pid, nullptr, nullptr);
  long peak = -1;
  while (waitpid(pid, &status, 0) == pid && !WIFEXITED(status) && !WIFSIGNALED(status)) {
    if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
      std::ifstream proc("/proc/" + std::to_string(pid) + "/status");
      std::string line;
      while (std::getline(proc, line)) {
        if (line.rfind("VmHWM:", 0) == 0) peak = std::stol(line.substr(6));
      }
    }
    ptrace(PTRACE_CONT, pid, nullptr, nullptr);
  }
  return peak;
}

std::vector<std::string> command_for(const Case& c, bool reference) {
  if (!reference) return {VELK3RIS_PATH};
  std::vector<std::string> command = {BLOCK_REFERENCE_PATH};
  for (std::string& a : reference_arguments(c)) command.push_back(std::move(a));
  return command;
}

void whole_run(benchmark::State& state, Case c, bool reference) {
  const fs::path folder = prepare(c, fs::temp_directory_path());
  const std::vector<std::string> command = command_for(c, reference);
  for (auto _ : state) {
    if (!run_once(folder, command)) {
      state.SkipWithError("the run failed");
      break;
    }
  }
  state.counters["peak_memory_KiB"] = static_cast<double>(peak_memory_kib(folder, command));
  fs::remove_all(folder);
}

// The wall time of one run, in milliseconds; negative if it failed.
double timed_run_ms(const fs::path& folder, const std::vector<std::string>& command) {
  const auto start_time = std::chrono::steady_clock::now();
  const bool ok = run_once(folder, command);
  const std::chrono::duration<double, std::milli> took =
      std::chrono::steady_clock::now() - start_time;
  return ok ? took.count() : -1.0;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n == 0 ? 0.0 : n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void paired(benchmark::State& state, Case c) {
  const fs::path parent =
      fs::temp_directory_path() / ("velk3ris-paired-" + std::to_string(getpid()));
  const fs::path mine_folder = prepare(c, parent / "velk3ris");
  const fs::path reference_folder = prepare(c, parent / "reference");
  const std::vector<std::string> mine = command_for(c, false);
  const std::vector<std::string> reference = command_for(c, true);
  std::vector<double> mine_ms, reference_ms, ratios;
  bool mine_first = true;
  for (auto _ : state) {
    double m = 0, r = 0;
    if (mine_first) {
      m = timed_run_ms(mine_folder, mine);
      r = timed_run_ms(reference_folder, reference);
    } else {
      r = timed_run_ms(reference_folder, reference);
      m = timed_run_ms(mine_folder, mine);
    }
    mine_first = !mine_first;
    if (m < 0 || r < 0) {
      state.SkipWithError("a run failed");
      break;
    }
    mine_ms.push_back(m);
    reference_ms.push_back(r);
    ratios.push_back(m / r);
  }
  state.counters["velk3ris_ms"] = median(mine_ms);
  state.counters["reference_ms"] = median(reference_ms);
  state.counters["ratio"] = median(ratios);
  fs::remove_all(parent);
}

// Every board with all its pictures, then the first board with none.
std::vector<Case> cases() {
  std::vector<Case> all;
  for (const velk::BoardVariant* board : velk::boards()) all.push_back({board, true});
  all.push_back({velk::boards().front(), false});
  return all;
}

std::string case_name(const Case& c) { return c.pictures ? c.board->chips : "no_picture"; }

// The case that --prepare names: the board whose chips' name ends with
// `which`, or "none" (the first board when no name fits).
Case prepared_case(const std::string& which) {
  if (which == "none") return {velk::boards().front(), false};
  for (const velk::BoardVariant* board : velk::boards()) {
    const std::string chips = board->chips;
    if (chips.size() >= which.size() && chips.ends_with(which)) return {board, true};
  }
  return {velk::boards().front(), true};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--prepare") {
    const Case c = prepared_case(argv[3]);
    std::printf("%s", prepare(c, argv[2]).c_str());
    for (const std::string& a : reference_arguments(c)) std::printf(" %s", a.c_str());
    std::printf("\n");
    return 0;
  }
  for (const Case& c : cases()) {
    for (const bool reference : {false, true}) {
      const std::string name =
          std::string("whole_run/") + (reference ? "reference_" : "velk3ris_") + case_name(c);
      benchmark::RegisterBenchmark(name.c_str(), whole_run, c, reference)
          ->UseRealTime()
          ->Unit(benchmark::kMillisecond);
    }
  }
  for (const Case& c : cases()) {
    benchmark::RegisterBenchmark(("paired/" + case_name(c)).c_str(), paired, c)
        ->Iterations(300)
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
