// SPDX-License-Identifier: GPL-3.0-or-later
// The colour reduction's output, byte for byte, on every build: velk3img
// (the one built here, or the one VELK3IMG_PROGRAM names: velk3img.exe
// under Wine) imports each picture of tests/golden/ in a scratch folder
// with the options of each row of tests/golden/reduction.tsv, and the
// FNV-1a hashes of ris1.bin, ris1.palette and ris1.png must be the row's.
// The page's test (web/tests/golden.test.js) checks the same table. A
// mismatch prints the row the bytes made, to paste over the old one when
// the change is meant.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/program_run.h"

namespace velk::test {
namespace {

namespace fs = std::filesystem;

const fs::path kGolden = fs::path(VELK_SOURCE_DIR) / "tests" / "golden";

// One row of the table: the picture, velk3img's options ("-" for none) and
// the hashes of what it writes; or why the table could not be read.
struct GoldenRow {
  std::string picture, options, bin, palette, preview;
  int line = 0;
  std::string error;
};

void PrintTo(const GoldenRow& row, std::ostream* os) {
  *os << row.picture << " " << row.options << " (line " << row.line << ")";
}

// A row that only says why the table has no rows.
GoldenRow failed_row(const std::string& why) {
  GoldenRow row;
  row.error = why;
  return row;
}

std::vector<std::string> fields_of(const std::string& line) {
  std::vector<std::string> fields;
  std::istringstream in(line);
  for (std::string field; std::getline(in, field, '\t');) fields.push_back(field);
  return fields;
}

// The rows of reduction.tsv, or one row that says why there are none:
// a table that cannot be read fails the test rather than leaving it out.
std::vector<GoldenRow> golden_rows() {
  std::ifstream in(kGolden / "reduction.tsv");
  if (!in) return {failed_row("cannot read " + (kGolden / "reduction.tsv").string())};
  std::vector<GoldenRow> rows;
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    if (line.empty() || line[0] == '#') continue;
    const std::vector<std::string> f = fields_of(line);
    if (f.size() != 5) {
      return {failed_row("line " + std::to_string(number) + " has not the five fields: " + line)};
    }
    rows.push_back({f[0], f[1], f[2], f[3], f[4], number, ""});
  }
  if (rows.empty()) return {failed_row("reduction.tsv has no rows")};
  return rows;
}

std::vector<std::string> words_of(const std::string& options) {
  std::vector<std::string> words;
  if (options == "-") return words;
  std::istringstream in(options);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

std::string fnv1a(const Bytes& bytes) {
  std::uint64_t h = 0xcbf29ce484222325ULL;
  for (const char c : bytes) {
    h ^= static_cast<unsigned char>(c);
    h *= 0x100000001b3ULL;
  }
  std::string text(16, '0');
  for (std::size_t k = 16; k-- > 0; h >>= 4) text[k] = "0123456789abcdef"[h & 0xF];
  return text;
}

Bytes file_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class ReductionTable : public ::testing::TestWithParam<GoldenRow> {};

TEST_P(ReductionTable, GivesThePinnedBytes) {
  const GoldenRow& row = GetParam();
  ASSERT_EQ(row.error, "");
  ScratchFolder folder;
  folder.write("picture.png", file_bytes(kGolden / row.picture));
  std::vector<std::string> args = {"import", "picture.png"};
  for (const std::string& word : words_of(row.options)) args.push_back(word);
  const RunResult run =
      run_command(velk3img_command(VELK3IMG_PATH, args), folder.path(), {}, program_speaks_cp866());
  ASSERT_EQ(run.status, 0) << run.output << run.error_output;
  const std::string bin = fnv1a(folder.read("ris1.bin"));
  const std::string palette = fnv1a(folder.read("ris1.palette"));
  const std::string preview = fnv1a(folder.read("ris1.png"));
  EXPECT_TRUE(bin == row.bin && palette == row.palette && preview == row.preview)
      << (bin != row.bin ? "ris1.bin differs; " : "")
      << (palette != row.palette ? "ris1.palette differs; " : "")
      << (preview != row.preview ? "ris1.png differs; " : "") << "the row for these bytes:\n"
      << row.picture << "\t" << row.options << "\t" << bin << "\t" << palette << "\t" << preview;
}

// A row's test name: the picture's and the options' ("grey_ramp_no_dither").
std::string row_name(const ::testing::TestParamInfo<GoldenRow>& info) {
  const GoldenRow& row = info.param;
  if (!row.error.empty()) return "the_table";
  std::string name = fs::path(row.picture).stem().string();
  for (const std::string& word : words_of(row.options)) name += "_" + word.substr(2);
  std::replace_if(
      name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); },
      '_');
  return name;
}

INSTANTIATE_TEST_SUITE_P(Golden, ReductionTable, ::testing::ValuesIn(golden_rows()), row_name);

// Every picture beside the table has rows in it, and every row's picture
// is there.
TEST(GoldenTable, CoversEveryPictureBesideIt) {
  std::set<std::string> pictures, in_table;
  for (const auto& entry : fs::directory_iterator(kGolden)) {
    if (entry.path().extension() == ".png") pictures.insert(entry.path().filename().string());
  }
  for (const GoldenRow& row : golden_rows()) {
    ASSERT_EQ(row.error, "");
    in_table.insert(row.picture);
  }
  EXPECT_FALSE(pictures.empty());
  EXPECT_EQ(pictures, in_table);
}

}  // namespace
}  // namespace velk::test
