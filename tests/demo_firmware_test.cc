// SPDX-License-Identifier: GPL-3.0-or-later
// The demo folder's firmware (firmware/demo.s): its places are the layout
// table's, it fits before the first slot, and the velk3.bin that velk3ris
// makes from each demo chip pair is a ROM with a valid header.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>

#include "firmware/byte_split.h"
#include "firmware/chip_pair_layout.h"
#include "support/program_run.h"

namespace velk::test {
namespace {

const std::filesystem::path kDemo = VELK_DEMO_DIR;
const std::filesystem::path kFirmware = VELK_DEMO_FIRMWARE_DIR;

// Where each board's demo chip pair is, in the demo folder.
std::filesystem::path demo_folder(const BoardVariant& board) {
  return &board == &at29c010 ? kDemo : kDemo / board.chips;
}

Bytes read_whole(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) ADD_FAILURE() << "cannot read " << path;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::uint32_t word_at(const Bytes& rom, std::size_t at) {
  return static_cast<unsigned char>(rom.at(at)) << 8 | static_cast<unsigned char>(rom.at(at + 1));
}
std::uint32_t long_at(const Bytes& rom, std::size_t at) {
  return word_at(rom, at) << 16 | word_at(rom, at + 2);
}

// The ROM of a chip pair, as velk3.bin holds it.
Bytes joined_rom(const BoardVariant& board) {
  const Bytes ds1 = read_whole(demo_folder(board) / board.ds1_source);
  const Bytes ds2 = read_whole(demo_folder(board) / board.ds2_source);
  if (ds1.size() != board.chip_image_length || ds2.size() != ds1.size()) {
    ADD_FAILURE() << board.chips << ": the demo chip images are " << ds1.size() << " and "
                  << ds2.size() << " bytes";
    return {};
  }
  Bytes rom(2 * ds1.size(), '\0');
  join_words({reinterpret_cast<const std::uint8_t*>(ds1.data()), ds1.size()},
             {reinterpret_cast<const std::uint8_t*>(ds2.data()), ds2.size()},
             {reinterpret_cast<std::uint8_t*>(rom.data()), rom.size()});
  return rom;
}

// The ROM byte address of a region.
std::uint64_t address(const BoardVariant& board, RegionKind kind, int picture) {
  return 2 * std::uint64_t{board.region(kind, picture).first_pair};
}

class DemoFirmware : public ::testing::TestWithParam<const BoardVariant*> {};

// The firmware's include holds exactly the table's places, nothing more.
TEST_P(DemoFirmware, ConstantsAreTheLayoutTables) {
  const BoardVariant& board = *GetParam();
  std::map<std::string, std::uint64_t> expected = {
      {"ROM_LENGTH", board.emulator_image_length()},
      {"LEADING_RUN_END", 2 * std::uint64_t{board.region(RegionKind::leading_run).pairs}},
      {"PICTURES", static_cast<std::uint64_t>(board.pictures)},
      {"PICTURE_BYTES", 38400},
      {"PALETTE_WORDS", 16},
  };
  for (int k = 1; k <= board.pictures; ++k) {
    expected["PICTURE_" + std::to_string(k)] = address(board, RegionKind::picture_slot, k);
    expected["PALETTE_" + std::to_string(k)] = address(board, RegionKind::palette_slot, k);
  }
  std::map<std::string, std::uint64_t> found;
  std::istringstream lines(read_whole(kFirmware / board.chips / "layout.inc"));
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(".equ ", 0) != 0) continue;
    const std::size_t comma = line.find(", ");
    ASSERT_NE(comma, std::string::npos) << line;
    found[line.substr(5, comma - 5)] = std::stoull(line.substr(comma + 2));
  }
  EXPECT_EQ(found, expected);
}

// The firmware's image ends before the first picture or palette slot.
TEST_P(DemoFirmware, FitsBeforeTheFirstSlot) {
  const BoardVariant& board = *GetParam();
  std::uint64_t first_slot = board.emulator_image_length();
  for (const Region& r : board.regions) {
    if (r.kind == RegionKind::picture_slot || r.kind == RegionKind::palette_slot) {
      first_slot = std::min(first_slot, 2 * std::uint64_t{r.first_pair});
    }
  }
  const Bytes firmware = read_whole(kFirmware / board.chips / "demo.bin");
  EXPECT_GT(firmware.size(), 0x200u);  // the vectors and the header at least
  EXPECT_LE(firmware.size(), first_slot);
}

// The demo chip pair: the firmware at the start (but for the checksum make_demo
// sets), the test card and its palette in slot 1.
TEST_P(DemoFirmware, ChipPairHoldsTheFirmwareAndTheTestCard) {
  const BoardVariant& board = *GetParam();
  const Bytes rom = joined_rom(board);
  ASSERT_FALSE(rom.empty());
  Bytes firmware = read_whole(kFirmware / board.chips / "demo.bin");
  ASSERT_GT(firmware.size(), 0x190u);
  firmware.replace(0x18E, 2, rom.substr(0x18E, 2));
  EXPECT_EQ(rom.substr(0, firmware.size()), firmware);

  const Bytes card = read_whole(demo_folder(board) / "ris1.bin");
  ASSERT_EQ(card.size(), 38400u);
  EXPECT_EQ(rom.substr(address(board, RegionKind::picture_slot, 1), card.size()), card);

  std::istringstream words(read_whole(demo_folder(board) / "ris1.palette"));
  const std::uint64_t palette = address(board, RegionKind::palette_slot, 1);
  int count = 0;
  for (std::string word; std::getline(words, word); ++count) {
    EXPECT_EQ(word_at(rom, palette + 2 * count), std::stoul(word, nullptr, 16)) << "word " << count;
  }
  EXPECT_EQ(count, 16);
}

// velk3ris, given ris1.bin and the words of ris1.palette, writes velk3.bin:
// the demo pair's ROM as it is, with the header an emulator and the console
// check: SEGA at 0x100, the stack and the start in the vectors, ROM start
// and end, and the sum of the words from 0x200 on at 0x18E.
TEST_P(DemoFirmware, Velk3BinIsAValidRom) {
  const BoardVariant& board = *GetParam();
  ScratchFolder folder;
  for (const char* name : {board.ds1_source, board.ds2_source, "ris1.bin", "ris1.palette"}) {
    folder.write(name, read_whole(demo_folder(board) / name));
  }
  Bytes keys = "y";
  std::istringstream words(folder.read("ris1.palette"));
  for (std::string word; std::getline(words, word);) keys += word;
  const RunResult run = run_velk3ris(folder.path(), {.input = keys});
  ASSERT_EQ(run.status, 0) << run.output << run.error_output;

  const Bytes rom = folder.read("velk3.bin");
  ASSERT_EQ(rom.size(), board.emulator_image_length());
  EXPECT_EQ(rom, joined_rom(board));
  const Bytes firmware = read_whole(kFirmware / board.chips / "demo.bin");
  EXPECT_EQ(rom.substr(0x100, 4), "SEGA");
  EXPECT_EQ(long_at(rom, 0x000), 0x01000000u);  // the stack, the top of work memory
  EXPECT_GE(long_at(rom, 0x004), 0x200u);       // the start, after the header
  EXPECT_LT(long_at(rom, 0x004), firmware.size());
  EXPECT_EQ(long_at(rom, 0x1A0), 0u);
  EXPECT_EQ(long_at(rom, 0x1A4), rom.size() - 1);
  std::uint32_t sum = 0;
  for (std::size_t at = 0x200; at < rom.size(); at += 2) sum += word_at(rom, at);
  EXPECT_EQ(word_at(rom, 0x18E), sum & 0xFFFF);
}

INSTANTIATE_TEST_SUITE_P(Boards, DemoFirmware, ::testing::ValuesIn(boards()),
                         [](const auto& info) { return std::string(info.param->chips); });

}  // namespace
}  // namespace velk::test
