// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the demo folder:
//   G010DS1.bin, G010DS2.bin  a chip pair of the AT29C010 board
//   AT29C512/G512DS1.bin, AT29C512/G512DS2.bin  one of the AT29C512 board
//                             (with the demo firmware only)
//   ris1.bin                  a test card: colour bars, a grey ramp and a grid
//   ris1.palette              its 16 palette words, one group of four
//                             characters a line, as the dialogue asks for them
//                             (both also in AT29C512/)
//
//   make_demo FOLDER [AT29C010_FIRMWARE AT29C512_FIRMWARE]
//
// Given the demo firmware's images (firmware/demo.s), each chip pair is a
// ROM that an emulator boots: the firmware in the leading run, the test card
// and its palette in slot 1, on the AT29C010 board a second picture in slot
// 2 and three of velk3img's test cards for a 625-line set in slots 3 to 5
// (circles, greys, bars), and the header's checksum over the
// ROM as velk3ris writes it into velk3.bin when given ris1.bin and the
// words of ris1.palette. It is a demo, not the generator's firmware. Without
// them, the AT29C010 chip pair is plainly not a firmware (it says so in its
// first bytes; the rest is a counting pattern holding every byte value,
// 0x00, 0x0D, 0x0A, 0x1A and 0xFF among them).
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>

#include "firmware/byte_split.h"
#include "firmware/chip_pair_layout.h"
#include "firmware/palette_word.h"
#include "firmware/picture_format.h"
#if VELK_DEMO_TEST_CARDS
#include "test_card.h"
#endif

namespace {

// Palette words (firmware/palette_word.h), written as the dialogue takes
// them (small letters; the dialogue refuses capitals).
constexpr std::array<const char*, 16> kPalette = {
    "0000",                                          // 0 black
    "0eee",                                          // 1 white
    "00ee",                                          // 2 yellow
    "0ee0",                                          // 3 cyan
    "00e0",                                          // 4 green
    "0e0e",                                          // 5 magenta
    "000e",                                          // 6 red
    "0e00",                                          // 7 blue
    "0222", "0444", "0666", "0888", "0aaa", "0ccc",  // 8-13 greys
    "0008",                                          // 14 dark red
    "0080",                                          // 15 dark green
};

// The palette index of picture element (x, y) of the test card.
int test_card(int x, int y) {
  if (y < 150) {
    static constexpr int kBars[8] = {1, 2, 3, 4, 5, 6, 7, 0};
    return kBars[x / 40];
  }
  if (y < 190) {
    static constexpr int kRamp[8] = {0, 8, 9, 10, 11, 12, 13, 1};
    return kRamp[x / 40];
  }
  const bool line = x % 16 == 0 || y % 16 == 0;
  if (line) return 1;
  return (x / 16 + y / 16) % 2 == 0 ? 14 : 15;
}

// The second picture: 16 bands, one of each colour, over a ramp from blue
// to red, with a white diagonal.
int bands(int x, int y) {
  if (x == y * 4 / 3 || x == y * 4 / 3 + 1) return 15;
  return y / (velk::screen_height / 16);
}

velk::PaletteWords bands_palette() {
  velk::PaletteWords words{};
  for (int i = 0; i < 15; ++i) words[i] = velk::palette_word(i / 2, i % 2 * 3, 7 - i / 2);
  words[15] = velk::palette_word(7, 7, 7);
  return words;
}

std::string picture_bytes(int (*picture)(int, int)) {
  velk::Indices indices(static_cast<std::size_t>(velk::screen_width) * velk::screen_height);
  for (int y = 0; y < velk::screen_height; ++y) {
    for (int x = 0; x < velk::screen_width; ++x) {
      indices[velk::element_index(x, y)] = static_cast<std::uint8_t>(picture(x, y));
    }
  }
  return velk::pack_picture(indices, velk::TileOrder::rows);
}

velk::PaletteWords test_card_palette() {
  velk::PaletteWords words{};
  for (std::size_t i = 0; i < words.size(); ++i) {
    words[i] = static_cast<std::uint16_t>(std::stoul(kPalette[i], nullptr, 16));
  }
  return words;
}

// The picture and palette of ROM slot k.
std::pair<std::string, velk::PaletteWords> slot_picture(int k) {
  if (k == 1) return {picture_bytes(test_card), test_card_palette()};
  if (k == 2) return {picture_bytes(bands), bands_palette()};
#if VELK_DEMO_TEST_CARDS
  using velk::img::TestCard;
  static constexpr TestCard kCards[] = {TestCard::circles, TestCard::greys, TestCard::bars};
  const velk::img::DrawnCard card = velk::img::draw_test_card(
      kCards[(k - 3) % 3], velk::img::TvShape::pal, velk::img::Levels::measured);
  return {velk::pack_picture(card.indices, velk::TileOrder::rows), card.palette};
#else
  return slot_picture(2 - k % 2);
#endif
}

// The cartridge header's checksum: the 16-bit sum of the ROM's words from
// 0x200 to its end, at 0x18E.
constexpr std::size_t kChecksumAt = 0x18E;
constexpr std::size_t kSummedFrom = 0x200;

void put_word(std::string& rom, std::size_t at, std::uint16_t word) {
  rom[at] = static_cast<char>(velk::high_byte(word));
  rom[at + 1] = static_cast<char>(velk::low_byte(word));
}

// The ROM of a board: the firmware, the pictures and palettes in their
// slots, 0xFF (erased flash) elsewhere, the checksum set. Empty when the
// firmware does not fit before the first slot.
std::string demo_rom(const velk::BoardVariant& board, const std::string& firmware) {
  std::string rom(board.emulator_image_length(), '\xFF');
  const velk::Region& leading = board.region(velk::RegionKind::leading_run);
  if (firmware.size() > 2 * std::size_t{leading.pairs} || firmware.size() < kSummedFrom) return {};
  rom.replace(0, firmware.size(), firmware);
  for (int k = 1; k <= board.pictures; ++k) {
    const auto [picture, words] = slot_picture(k);
    rom.replace(2 * std::size_t{board.region(velk::RegionKind::picture_slot, k).first_pair},
                picture.size(), picture);
    const std::size_t palette_at =
        2 * std::size_t{board.region(velk::RegionKind::palette_slot, k).first_pair};
    for (std::size_t i = 0; i < words.size(); ++i) put_word(rom, palette_at + 2 * i, words[i]);
  }
  std::uint16_t sum = 0;
  for (std::size_t at = kSummedFrom; at + 1 < rom.size(); at += 2) {
    sum = static_cast<std::uint16_t>(
        sum + (static_cast<unsigned char>(rom[at]) << 8 | static_cast<unsigned char>(rom[at + 1])));
  }
  put_word(rom, kChecksumAt, sum);
  return rom;
}

bool read_file(const char* path, std::string* bytes) {
  std::ifstream in(path, std::ios::binary);
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad() && in.is_open();
}

std::string chip_image_bytes(unsigned seed, const char* label) {
  const std::string text = std::string("velk3ris demo chip image ") + label +
                           ", not a firmware: do not burn it into a chip. ";
  std::string bytes(velk::at29c010.chip_image_length, '\0');
  for (std::uint32_t i = 0; i < bytes.size(); ++i) {
    bytes[i] = i < text.size() ? text[i] : static_cast<char>((i * 7 + seed) & 0xFF);
  }
  return bytes;
}

bool write_file(const std::filesystem::path& path, const std::string& bytes) {
  std::FILE* out = std::fopen(path.string().c_str(), "wb");
  if (out == nullptr) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  return std::fclose(out) == 0 && written;
}

// The chip pair of a ROM into `folder`, with the test card's files beside it.
bool write_demo_folder(const std::filesystem::path& folder, const velk::BoardVariant& board,
                       const std::string& ds1, const std::string& ds2) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  std::string palette;
  for (const char* word : kPalette) palette += std::string(word) + "\n";
  return write_file(folder / board.ds1_source, ds1) && write_file(folder / board.ds2_source, ds2) &&
         write_file(folder / velk::ris_file_name(1, ".bin"), picture_bytes(test_card)) &&
         write_file(folder / velk::ris_file_name(1, ".palette"), palette);
}

// The demo firmware's ROM of a board into `folder`.
bool write_booting_pair(const std::filesystem::path& folder, const velk::BoardVariant& board,
                        const char* firmware_path) {
  std::string firmware;
  if (!read_file(firmware_path, &firmware)) {
    (void)std::fprintf(stderr, "make_demo: cannot read %s\n", firmware_path);
    return false;
  }
  const std::string rom = demo_rom(board, firmware);
  if (rom.empty()) {
    (void)std::fprintf(stderr,
                       "make_demo: %s (%zu bytes) does not fit before the first slot of the %s "
                       "board (%lu bytes)\n",
                       firmware_path, firmware.size(), board.chips,
                       2UL * board.region(velk::RegionKind::leading_run).pairs);
    return false;
  }
  std::string ds1(board.chip_image_length, '\0'), ds2(board.chip_image_length, '\0');
  velk::split_words({reinterpret_cast<const std::uint8_t*>(rom.data()), rom.size()},
                    {reinterpret_cast<std::uint8_t*>(ds1.data()), ds1.size()},
                    {reinterpret_cast<std::uint8_t*>(ds2.data()), ds2.size()});
  if (write_demo_folder(folder, board, ds1, ds2)) return true;
  (void)std::fprintf(stderr, "make_demo: cannot write into %s\n", folder.string().c_str());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 4) {
    (void)std::fprintf(stderr, "usage: make_demo FOLDER [AT29C010_FIRMWARE AT29C512_FIRMWARE]\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  if (argc == 4) {
    // The AT29C512 pair in a folder of its own: in one folder velk3ris
    // would take the AT29C010 pair.
    return write_booting_pair(folder, velk::at29c010, argv[2]) &&
                   write_booting_pair(folder / velk::at29c512.chips, velk::at29c512, argv[3])
               ? 0
               : 1;
  }
  if (!write_demo_folder(folder, velk::at29c010, chip_image_bytes(1, "DS1"),
                         chip_image_bytes(2, "DS2"))) {
    (void)std::fprintf(stderr, "make_demo: cannot write into %s\n", folder.string().c_str());
    return 1;
  }
  return 0;
}
