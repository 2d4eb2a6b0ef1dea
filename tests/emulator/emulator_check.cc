// SPDX-License-Identifier: GPL-3.0-or-later
// The emulator check's own work, for scripts/test-emulators.sh:
//
//   emulator_check picture SEED OUT.png      a test picture to import
//   emulator_check levels SHOT.xwd REFERENCE.png
//       the levels the emulator draws (stdout), from its screen showing
//       the picture that velk3img draws as REFERENCE.png
//   emulator_check compare SHOT.xwd REFERENCE.png LEVELS FIRST_LINE
//       "SAME ALL shown" (or "one-colour"): how many picture elements of the
//       screen show REFERENCE.png's levels from line FIRST_LINE on; exit
//       status 0 when all do, 1 when not
//   emulator_check faults                    the faults, one a line:
//                                            NAME PICTURES DESCRIPTION
//   emulator_check fault NAME velk3.bin      puts the fault into the image
//
// Exit status 2: wrong use, or a file that cannot be read.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "image_decode.h"
#include "md_colour.h"
#include "preview.h"
#include "rom_faults.h"
#include "screen_levels.h"
#include "test_pictures.h"
#include "window_dump.h"

namespace {

using velk::img::Image;

constexpr int kUsage = 2;

std::optional<std::string> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool write_file(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out.flush());
}

int fail(const std::string& what) {
  (void)std::fprintf(stderr, "emulator_check: %s\n", what.c_str());
  return kUsage;
}

std::optional<Image> read_shot(const std::string& path, std::string* error) {
  const std::optional<std::string> bytes = read_file(path);
  if (!bytes) {
    *error = path + ": cannot be read";
    return std::nullopt;
  }
  std::string why;
  std::optional<Image> image = velk::emulator::read_window_dump(*bytes, &why);
  if (!image) *error = path + ": " + why;
  return image;
}

std::optional<Image> read_png(const std::string& path, std::string* error) {
  std::optional<velk::img::Message> message;
  const std::optional<std::string> bytes = velk::img::read_picture_file(path, &message);
  std::optional<Image> image;
  // Never shrunk: no less than this in either direction.
  const velk::img::ShrinkLimit whole{velk::img::max_picture_side, velk::img::max_picture_side,
                                     true};
  if (bytes) image = velk::img::decode_picture(*bytes, whole, &message);
  if (!image) {
    *error = path + ": " +
             (message ? velk::img::said(*message, velk::img::Language::english) : "not read");
  }
  return image;
}

int picture(const std::vector<std::string>& args) {
  if (args.size() != 2) return fail("usage: picture SEED OUT.png");
  const int seed = std::atoi(args[0].c_str());
  if (seed < 1) return fail("the seed is a number from 1");
  const velk::emulator::TestPicture test = velk::emulator::test_picture(seed);
  const std::string png =
      velk::img::preview_png(test.indices, test.palette, velk::img::Levels::measured);
  return write_file(args[1], png) ? 0 : fail(args[1] + ": cannot be written");
}

int levels(const std::vector<std::string>& args) {
  if (args.size() != 2) return fail("usage: levels SHOT.xwd REFERENCE.png");
  std::string error;
  const std::optional<Image> shot = read_shot(args[0], &error);
  if (!shot) return fail(error);
  const std::optional<Image> reference = read_png(args[1], &error);
  if (!reference) return fail(error);
  const auto read = velk::emulator::read_levels(*shot, *reference, &error);
  if (!read) return fail("the emulator's levels: " + error);
  std::fputs(velk::emulator::format_levels(*read).c_str(), stdout);
  return 0;
}

int compare(const std::vector<std::string>& args) {
  if (args.size() != 4) return fail("usage: compare SHOT.xwd REFERENCE.png LEVELS FIRST_LINE");
  std::string error;
  const std::optional<Image> shot = read_shot(args[0], &error);
  if (!shot) return fail(error);
  const std::optional<Image> reference = read_png(args[1], &error);
  if (!reference) return fail(error);
  const std::optional<std::string> text = read_file(args[2]);
  const auto screen_levels = text ? velk::emulator::parse_levels(*text) : std::nullopt;
  if (!screen_levels) return fail(args[2] + ": not the levels of an emulator");
  const velk::emulator::Match match =
      velk::emulator::compare_screen(*shot, *reference, std::atoi(args[3].c_str()), *screen_levels);
  std::printf("%llu %llu %s\n", static_cast<unsigned long long>(match.same),
              static_cast<unsigned long long>(match.all),
              match.one_colour ? "one-colour" : "shown");
  return match.all > 0 && match.same == match.all ? 0 : 1;
}

int faults(const std::vector<std::string>& args) {
  if (!args.empty()) return fail("usage: faults");
  for (const velk::emulator::RomFault& each : velk::emulator::rom_faults()) {
    std::printf("%s %d %s\n", each.name, each.pictures_needed, each.description);
  }
  return 0;
}

int fault(const std::vector<std::string>& args) {
  if (args.size() != 2) return fail("usage: fault NAME velk3.bin");
  const velk::emulator::RomFault* chosen = velk::emulator::find_rom_fault(args[0]);
  if (chosen == nullptr) return fail(args[0] + ": no such fault");
  std::optional<std::string> rom = read_file(args[1]);
  if (!rom) return fail(args[1] + ": cannot be read");
  const velk::BoardVariant* board = velk::emulator::board_of_image_length(rom->size());
  if (board == nullptr) return fail(args[1] + ": no board's emulator image is so long");
  if (board->pictures < chosen->pictures_needed) {
    return fail(std::string(board->chips) + " has too few picture slots for " + chosen->name);
  }
  chosen->apply(*rom, *board);
  return write_file(args[1], *rom) ? 0 : fail(args[1] + ": cannot be written");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return fail("usage: emulator_check picture|levels|compare|faults|fault ...");
  const std::string command = argv[1];
  const std::vector<std::string> args(argv + 2, argv + argc);
  if (command == "picture") return picture(args);
  if (command == "levels") return levels(args);
  if (command == "compare") return compare(args);
  if (command == "faults") return faults(args);
  if (command == "fault") return fault(args);
  return fail(command + ": no such command");
}
