// SPDX-License-Identifier: GPL-3.0-or-later
#include "rewrite/emulator_image.h"

#include <algorithm>

#include "base/file_stops.h"
#include "base/picture_files.h"
#include "files/byte_buffer.h"
#include "firmware/byte_split.h"
#include "text/run_texts.h"

namespace velk {
namespace {

[[noreturn]] void stop_cannot_create_emulator_image(StreamSlots& slots, ConsoleInterface& console) {
  console.start_line();
  stop_cannot_create(slots, console, emulator_image_name);
}

void print_advice(ConsoleInterface& console, const BoardVariant& variant) {
  if (variant.pictures == 1) {
    console.print("\nРисунок 1 не был найден в текущей папке.\n");
    console.print("Скопируйте файл рисунка экрана для ВЕЛК-3 <ris1.bin>\n");
  } else {
    console.print("\nРисунки 1-5 не были найдены в текущей папке.\n");
    console.print("Скопируйте файлы рисунков для ВЕЛК-3 <ris1.bin>-<ris5.bin>\n");
  }
  console.print("в текущую папку и запустите еще раз настоящую программу.\n");
}

void print_replaced_pictures(ConsoleInterface& console, std::uint8_t j) {
  console.print("\n");
  console.print(replaced_pictures(j));
}

// Gives the run's outputs their real names, now that all are complete.
// First every input must still hold what the run read of it: a chip image
// changed while the dialogue was on would give a new image with its old
// head and a new tail. A name that can no longer be taken (a folder put in
// its place meanwhile, a file another program holds) stops the run with
// every earlier file still as it was.
void commit_outputs(StreamSlots& slots, ConsoleInterface& console, DiskInterface& disk,
                    const BoardVariant& variant, std::span<OutputFile* const> outputs) {
  if (!slots.in1.unchanged_since_read()) {
    stop_changed(slots, console, disk, variant.ds1_source, variant.chip_image_length);
  }
  if (!slots.in2.unchanged_since_read()) {
    stop_changed(slots, console, disk, variant.ds2_source, variant.chip_image_length);
  }
  for (int k = 1; k <= 5; ++k) {
    if (!picture_stream(slots, k).unchanged_since_read()) {
      stop_changed(slots, console, disk, picture_file_name(k), picture_file_length);
    }
  }
  const OutputFile* failed = commit_all(outputs, input_identities(slots));
  if (failed == nullptr) return;
  console.start_line();
  stop_cannot_create(slots, console, failed->name());
}

// The source chip pair, read again and merged into velk3.bin's temporary;
// every file is closed when it returns. A chip image that cannot be opened,
// a velk3.bin that cannot be created, a chip image whose length has changed
// since its check, or a failed write stops the run. Returns the byte pairs
// merged.
std::uint32_t merge_source_chip_pair(StreamSlots& slots, ConsoleInterface& console,
                                     DiskInterface& disk, const BoardVariant& variant) {
  const char* const ds1 = variant.ds1_source;
  const char* const ds2 = variant.ds2_source;
  const std::uint32_t chip_image_length = variant.chip_image_length;
  if (!slots.in1.open(ds1, disk)) stop_cannot_open(slots, console, ds1);
  if (!slots.in2.open(ds2, disk)) stop_cannot_open(slots, console, ds2);
  if (!slots.temp.reopen()) stop_cannot_create_emulator_image(slots, console);

  // Both chip images whole, and a byte more, to see one that grew.
  ByteBuffer in1(chip_image_length + std::size_t{1});
  ByteBuffer in2(chip_image_length + std::size_t{1});
  const std::size_t got1 = slots.in1.read(in1.first(in1.size()));
  const std::size_t got2 = slots.in2.read(in2.first(in2.size()));
  // The DS1 image decides where the merge ends, and the DS2 image is read
  // in step with it. Both images of a pair were checked to have the same
  // length; should one have changed since, the run stops rather than write
  // an emulator image of the wrong length.
  const std::size_t merged = std::min(got1, std::size_t{chip_image_length});
  if (got2 < merged) stop_length_changed(slots, console, disk, ds2, ds2, chip_image_length);
  if (got1 != chip_image_length) {
    stop_length_changed(slots, console, disk, ds1, ds1, chip_image_length);
  }
  if (got2 > chip_image_length) {
    stop_length_changed(slots, console, disk, ds2, ds2, chip_image_length);
  }

  ByteBuffer image(2 * std::size_t{chip_image_length});
  join_words(in1.first(chip_image_length), in2.first(chip_image_length), image.first(image.size()));
  slots.temp.write(image.first(image.size()));
  fclq(slots, console);  // velk3.bin is complete on disk, or the run stops naming it
  return chip_image_length;
}

// The new chip images, as the pass made them, merged into velk3.bin's
// temporary; every file is closed when it returns. A velk3.bin that cannot
// be created or a failed write stops the run.
void merge_new_chip_images(StreamSlots& slots, ConsoleInterface& console, const NewChipImages& made,
                           std::uint32_t chip_image_length) {
  if (!slots.temp.reopen()) stop_cannot_create_emulator_image(slots, console);
  ByteBuffer image(2 * std::size_t{chip_image_length});
  join_words(made.ds1.first(chip_image_length), made.ds2.first(chip_image_length),
             image.first(image.size()));
  slots.temp.write(image.first(image.size()));
  fclq(slots, console);  // velk3.bin is complete on disk, or the run stops naming it
}

}  // namespace

void probe_emulator_image(StreamSlots& slots, RunState& run, ConsoleInterface& console,
                          DiskInterface& disk) {
  // The folder's lock first: no temporary is made while another run writes here.
  if (!slots.folder_lock.take({}, disk) ||
      !slots.temp.create(emulator_image_name, disk, input_identities(slots))) {
    stop_cannot_create_emulator_image(slots, console);
  }
  fclq(slots, console);
  run.count = 0;
}

void finish_without_pictures(StreamSlots& slots, RunState& run, ConsoleInterface& console,
                             DiskInterface& disk) {
  const BoardVariant& variant = board_variant(run.d);
  print_advice(console, variant);
  run.count = merge_source_chip_pair(slots, console, disk, variant);
  OutputFile* const outputs[] = {&slots.temp};
  commit_outputs(slots, console, disk, variant, outputs);
  console.print("\n");
  console.print(created_line(emulator_image_name, 2ULL * run.count, "эмулятора"));
  console.print("Работа программы завершена.");
}

void finish_with_pictures(StreamSlots& slots, RunState& run, const NewChipImages& made,
                          ConsoleInterface& console, DiskInterface& disk) {
  const BoardVariant& variant = board_variant(run.d);
  print_replaced_pictures(console, run.j);
  merge_new_chip_images(slots, console, made, variant.chip_image_length);
  run.count = variant.chip_image_length;
  OutputFile* const outputs[] = {&slots.out1, &slots.out2, &slots.temp};
  commit_outputs(slots, console, disk, variant, outputs);
  console.print("\n");
  console.print(created_line(variant.ds1_new, run.count, "DS1"));
  console.print(created_line(variant.ds2_new, run.count, "DS2"));
  console.print(created_line(emulator_image_name, 2ULL * run.count, "эмулятора"));
  console.print("Работа программы завершена.");
}

}  // namespace velk
