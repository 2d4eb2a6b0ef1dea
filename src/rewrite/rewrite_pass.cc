// SPDX-License-Identifier: GPL-3.0-or-later
#include "rewrite/rewrite_pass.h"

#include <algorithm>
#include <string>

#include "base/file_stops.h"
#include "base/picture_files.h"
#include "files/byte_buffer.h"
#include "firmware/byte_split.h"
#include "rewrite/palette_dialogue.h"

namespace velk {
namespace {

// A copy loop prints a dot after each pair whose index is a multiple of this.
constexpr std::uint32_t kDotEvery = 10000;

// Reads a key for the question or the dialogue; the end of the key input
// stops the run, so that no answer and no palette is ever made up.
int key_or_stop(StreamSlots& slots, ConsoleInterface& console) {
  const int code = console.read_key();
  if (code < 0) {
    console.start_line();
    console.print("Ввод с клавиатуры закончился раньше, чем были введены все данные.\n");
    stop(slots, console);
  }
  return code;
}

// The dots a copy loop has printed once `pairs` pairs are copied.
void print_dots(ConsoleInterface& console, std::uint32_t pairs) {
  const std::uint32_t dots = (pairs + kDotEvery - 1) / kDotEvery;
  if (dots == 0) return;
  console.print(std::string(dots, '.'));
  console.flush();
}

// The walk, a region at a time: each region's bytes are read from the
// source chip images (and the picture file) in one go, into their places in
// the new chip images, which are written whole once the walk is done (a
// write failure shows at close-all in either case). A source file that ends
// early or runs on past the length checked earlier stops the run at the
// very pair where a walk pair by pair would have met it, after the same
// dots, so a new chip image never comes out of the wrong length or with
// shifted slots.
class Walk {
 public:
  Walk(const BoardVariant& variant, StreamSlots& slots, ConsoleInterface& console,
       DiskInterface& disk, NewChipImages& made)
      : variant_(variant),
        slots_(slots),
        console_(console),
        disk_(disk),
        made_(made),
        picture_(picture_file_length + std::size_t{1}) {}

  void copy_pairs(std::uint32_t pairs, bool dots) {
    const std::uint32_t got1 = read(slots_.in1, made_.ds1, pairs);
    const std::uint32_t got2 = read(slots_.in2, made_.ds2, pairs);
    const std::uint32_t copied = std::min(got1, got2);
    if (dots) print_dots(console_, copied);
    // In a pair the DS1 byte is read first: whichever file ran out first
    // is the one that changed.
    if (copied < pairs) source_changed(got1 <= got2 ? 1 : 2);
    at_ += pairs;
  }

  void picture_pairs(int k) {
    const std::uint32_t got = static_cast<std::uint32_t>(
        picture_stream(slots_, k).read(picture_.first(picture_file_length + 1)));
    const std::uint32_t got1 = read(slots_.in1, made_.ds1, picture_slot_pairs);
    const std::uint32_t got2 = read(slots_.in2, made_.ds2, picture_slot_pairs);
    // Pair by pair: the picture's first byte, the source pair it replaces
    // (DS1, then DS2), the picture's second byte.
    const std::uint32_t whole = std::min({got / 2, got1, got2});
    if (whole < picture_slot_pairs) {
      if (got <= 2 * whole) picture_changed(k);
      if (got1 == whole) source_changed(1);
      if (got2 == whole) source_changed(2);
      picture_changed(k);
    }
    if (got > picture_file_length) picture_changed(k);
    split_words(picture_.first(picture_file_length), here(made_.ds1, picture_slot_pairs),
                here(made_.ds2, picture_slot_pairs));
    at_ += picture_slot_pairs;
  }

  // A palette slot: the source pairs it replaces are read and thrown away;
  // a source that ends inside it shows at the next region, as it always has.
  void palette(const PaletteWords& words) {
    (void)read(slots_.in1, made_.ds1, palette_words);
    (void)read(slots_.in2, made_.ds2, palette_words);
    for (std::uint32_t i = 0; i < palette_words; ++i) {
      made_.ds2[at_ + i] = high_byte(words[i]);
      made_.ds1[at_ + i] = low_byte(words[i]);
    }
    at_ += palette_words;
  }

  // The tail, up to the end of the source chip images, which must both end
  // exactly there.
  void tail(const Region& tail) {
    const std::uint32_t pairs = variant_.chip_image_length - tail.first_pair;
    const std::uint32_t got1 = read(slots_.in1, made_.ds1, pairs + 1);
    const std::uint32_t got2 = read(slots_.in2, made_.ds2, pairs + 1);
    if (std::min(got1, got2) < pairs) source_changed(got1 <= got2 ? 1 : 2);
    if (got1 > pairs) source_changed(1);
    if (got2 > pairs) source_changed(2);
    at_ += pairs;
  }

  // The new chip images, each in one write.
  void write_new_chip_images() {
    slots_.out1.write(made_.ds1.first(at_));
    slots_.out2.write(made_.ds2.first(at_));
  }

 private:
  // The next `pairs` bytes of a new chip image, from where the walk is.
  std::span<std::uint8_t> here(ByteBuffer& image, std::uint32_t pairs) {
    return image.first(at_ + std::size_t{pairs}).subspan(at_);
  }

  std::uint32_t read(InputFile& file, ByteBuffer& image, std::uint32_t bytes) {
    return static_cast<std::uint32_t>(file.read(here(image, bytes)));
  }

  [[noreturn]] void source_changed(int chip) {
    const char* name = chip == 1 ? variant_.ds1_source : variant_.ds2_source;
    stop_length_changed(slots_, console_, disk_, name, name, variant_.chip_image_length);
  }

  [[noreturn]] void picture_changed(int k) {
    stop_length_changed(slots_, console_, disk_, picture_file_name(k), picture_file_name(k),
                        picture_file_length);
  }

  const BoardVariant& variant_;
  StreamSlots& slots_;
  ConsoleInterface& console_;
  DiskInterface& disk_;
  NewChipImages& made_;
  ByteBuffer picture_;
  std::uint32_t at_ = 0;  // pairs walked so far
};

void open_picture(StreamSlots& slots, ConsoleInterface& console, DiskInterface& disk, int k) {
  if (!picture_stream(slots, k).open(picture_file_name(k), disk)) {
    stop_cannot_open(slots, console, picture_file_name(k));
  }
}

// The confirmation question, asked before anything is created. The one-
// picture board names its picture; No there is a stop like any other, while
// on the five-picture board it ends with the final line.
void confirm(const BoardVariant& variant, StreamSlots& slots, ConsoleInterface& console) {
  const bool one_picture = variant.pictures == 1;
  console.print(one_picture ? "\nПроизвести замену рисунка 1 <Y/N>? "
                            : "\nПроизвести замену рисунков <Y/N>? ");
  // Any other key is Yes, and is not echoed.
  if (!answers_no(key_or_stop(slots, console))) return;
  console.print("=Нет=\n");
  if (one_picture) stop(slots, console);
  console.print("Работа программы завершена.");
  fcl(slots);
}

// Made after the answer Yes, while the sources are open: a name that cannot
// take the new file stops the run here, before the dialogue.
void create_new_chip_image(StreamSlots& slots, ConsoleInterface& console, DiskInterface& disk,
                           OutputFile& file, const char* name) {
  if (!file.create(name, disk, input_identities(slots))) stop_cannot_create(slots, console, name);
}

void print_progress_line(ConsoleInterface& console, int k) {
  console.printf("\nОбработка рисунка %d, подождите", k);
}

}  // namespace

bool answers_no(int code) { return code == 78 || code == 110 || code == 194 || code == 226; }

NewChipImages rewrite_pass(const BoardVariant& variant, StreamSlots& slots, RunState& run,
                           ConsoleInterface& console, DiskInterface& disk) {
  if (!slots.in1.open(variant.ds1_source, disk)) {
    stop_cannot_open(slots, console, variant.ds1_source);
  }
  if (!slots.in2.open(variant.ds2_source, disk)) {
    stop_cannot_open(slots, console, variant.ds2_source);
  }
  if (picture_present(run, 1)) {
    open_picture(slots, console, disk, 1);
    confirm(variant, slots, console);
  }
  for (int k = 2; k <= variant.pictures; ++k) {
    if (picture_present(run, k)) open_picture(slots, console, disk, k);
  }
  create_new_chip_image(slots, console, disk, slots.out1, variant.ds1_new);
  create_new_chip_image(slots, console, disk, slots.out2, variant.ds2_new);

  NewChipImages made(variant.chip_image_length);
  Walk walk(variant, slots, console, disk, made);
  const KeyReader read_key = [&slots, &console] { return key_or_stop(slots, console); };
  for (const Region& region : variant.regions) {
    const bool present = region.picture != 0 && picture_present(run, region.picture);
    switch (region.kind) {
      case RegionKind::leading_run:
        // Picture 1's progress line comes before the leading run, whose dots
        // it owns; with picture 1 absent the leading run is copied silently.
        if (picture_present(run, 1)) print_progress_line(console, 1);
        walk.copy_pairs(region.pairs, picture_present(run, 1));
        break;
      case RegionKind::picture_slot:
        if (!present) {
          walk.copy_pairs(region.pairs, true);
          break;
        }
        if (region.picture != 1) print_progress_line(console, region.picture);
        walk.picture_pairs(region.picture);
        break;
      case RegionKind::guard_run:
        walk.copy_pairs(region.pairs, false);
        break;
      case RegionKind::palette_slot:
        if (!present) {
          walk.copy_pairs(region.pairs, false);
          break;
        }
        walk.palette(palette_dialogue(region.picture, console, read_key));
        ++run.j;
        break;
      case RegionKind::tail:
        walk.tail(region);
        break;
    }
  }
  walk.write_new_chip_images();
  return made;
}

}  // namespace velk
