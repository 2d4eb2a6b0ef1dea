// SPDX-License-Identifier: GPL-3.0-or-later
// What the page calls in its WebAssembly: plain C functions over bytes in
// the module's memory, so the page needs no generated bindings. Every call
// that makes something returns a Result, which the page reads part by part
// and then frees.
//
// The work itself is velk3img's decoding, import and preview and the
// firmware library's chip pair; this file only moves bytes between them and
// the page. web/CMakeLists.txt exports the functions by name.
#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "chip_pair_check.h"
#include "colour_reduction.h"
#include "file_set.h"
#include "firmware/chip_pair.h"
#include "firmware/picture_format.h"
#include "image_decode.h"
#include "message.h"
#include "palette_file.h"
#include "picture_conversion.h"
#include "picture_crop.h"
#include "preview.h"
#include "result.h"
#include "screen_fit.h"
#include "test_card.h"
#include "text/run_texts.h"
#include "tv_preview.h"
#include "tv_shape.h"
#include "zip_archive.h"

namespace velk::web {

namespace {

// The ways a call can fail, beyond those of the chip pair check (1 to 3).
constexpr int kBadPicture = 4;
constexpr int kBadPalette = 5;
constexpr int kNotFirmware = 6;
constexpr int kNotAPicture = 7;
constexpr int kZipFailed = 8;

img::Language language_of(int russian) {
  return russian != 0 ? img::Language::russian : img::Language::english;
}

// What velk3img says of a picture file it cannot take, about the file's
// name, and what the user can do about it.
std::string refusal(const std::string& name, const img::Message& why, img::Language language) {
  using img::MessageId;
  const bool too_large =
      why.id == MessageId::picture_too_large || why.id == MessageId::file_too_large ||
      why.id == MessageId::jpeg_needs_more_memory || why.id == MessageId::out_of_memory_for_webp ||
      why.id == MessageId::out_of_memory;
  const img::Message advice = too_large ? img::message<MessageId::make_the_picture_smaller>()
                                        : img::message<MessageId::save_the_picture_again>();
  return img::said(img::about(name, why), language) + "\n" + img::said(advice, language);
}

std::string picture_view(std::span<const std::uint8_t> picture, const PaletteWords& palette) {
  const std::string_view bytes(reinterpret_cast<const char*>(picture.data()), picture.size());
  return img::preview_png(unpack_picture(bytes, TileOrder::rows), palette, img::Levels::measured);
}

// The picture as a television of `tv` shows it (velk3img show --tv).
std::string tv_view(std::span<const std::uint8_t> picture, const PaletteWords& palette,
                    img::Levels levels, int tv) {
  const std::string_view bytes(reinterpret_cast<const char*>(picture.data()), picture.size());
  return img::tv_preview_png(unpack_picture(bytes, TileOrder::rows), palette, levels,
                             static_cast<img::TvShape>(tv));
}

// The colours the generator shows for a palette's 16 words, RGB each.
std::vector<std::uint8_t> palette_colours(const PaletteWords& palette, img::Levels levels) {
  std::vector<std::uint8_t> rgb;
  for (std::uint16_t word : palette) {
    const img::Rgb c = img::word_to_rgb(word, levels);
    rgb.insert(rgb.end(), {c.r, c.g, c.b});
  }
  return rgb;
}

}  // namespace

}  // namespace velk::web

using velk::web::FileSet;
using velk::web::Result;

extern "C" {

FileSet* velk_files_new() { return new FileSet; }

void velk_files_add(FileSet* set, const char* name, const std::uint8_t* data, std::uint32_t size) {
  set->files.push_back({name, {data, data + size}});
}

void velk_files_free(FileSet* set) { delete set; }

int velk_result_status(const Result* r) { return r->status; }
const char* velk_result_text(const Result* r) { return r->text.c_str(); }
int velk_result_parts(const Result* r) { return static_cast<int>(r->parts.size()); }
const char* velk_result_part_name(const Result* r, int i) {
  return r->parts[static_cast<std::size_t>(i)].name.c_str();
}
const std::uint8_t* velk_result_part_data(const Result* r, int i) {
  return r->parts[static_cast<std::size_t>(i)].bytes.data();
}
std::uint32_t velk_result_part_size(const Result* r, int i) {
  return static_cast<std::uint32_t>(r->parts[static_cast<std::size_t>(i)].bytes.size());
}
void velk_result_free(Result* r) { delete r; }

// The width of one of the console's picture elements over its height on
// the television `tv` (0 a 625-line set, 1 a 525-line one, 2 square
// elements): the page frames pictures in the screen's shape by it.
double velk_pixel_aspect(int tv) {
  return velk::img::pixel_aspect(static_cast<velk::img::TvShape>(tv));
}

// The width of the previews as the television `tv` shows them ("tv.png"),
// 480 lines high.
int velk_tv_width(int tv) { return velk::img::tv_line_width(static_cast<velk::img::TvShape>(tv)); }

// The names of the test cards, in order, as velk3img's card takes them:
// parts "0", "1", ... each the name, and "ru/0", "en/0", ... each what it
// shows, in each language as velk3img's help for card says it.
Result* velk_test_cards() {
  using namespace velk;
  auto* result = new Result;
  for (std::size_t i = 0; i < std::size(img::kTestCards); ++i) {
    const img::TestCard card = img::kTestCards[i];
    result->add(std::to_string(i), img::test_card_name(card));
    const img::Message what{img::test_card_description(card), {}, {}};
    for (const auto& [key, language] :
         {std::pair{"ru/", img::Language::russian}, std::pair{"en/", img::Language::english}}) {
      const std::string said = img::said(what, language);
      result->add(key + std::to_string(i), std::string_view(said));
    }
  }
  return result;
}

// The test card `card` (its place in velk_test_cards) drawn for the
// television `tv`, as `velk3img card NAME --tv SHAPE [--even-levels]`
// draws it: the parts of velk_import but "fitted" and "transparent".
Result* velk_test_card(int card, int tv, int even_levels) {
  using namespace velk;
  auto* result = new Result;
  const img::Levels levels = even_levels != 0 ? img::Levels::even : img::Levels::measured;
  const img::DrawnCard drawn = img::draw_test_card(img::kTestCards[static_cast<std::size_t>(card)],
                                                   static_cast<img::TvShape>(tv), levels);
  result->add("ris.bin", pack_picture(drawn.indices, TileOrder::rows));
  result->add("ris.palette", img::format_palette(drawn.palette));
  result->add("ris.png", img::preview_png(drawn.indices, drawn.palette, levels));
  result->add("tv.png", img::tv_preview_png(drawn.indices, drawn.palette, levels,
                                            static_cast<img::TvShape>(tv)));
  result->add("ris.colours", web::palette_colours(drawn.palette, levels));
  return result;
}

// The largest picture file velk3img reads, in bytes: the page reads no
// larger one (velk_decode_picture says why).
double velk_picture_file_limit() { return static_cast<double>(velk::img::max_picture_file_bytes); }

// The picture file `name` of `size` bytes, decoded as velk3img decodes it
// for `fit` (0 fit, 1 fill, 2 stretch) on the television `tv` (0 a
// 625-line set, 1 a 525-line one, 2 square elements): how far it is shrunk
// on the way depends on both. Parts "picture" (its RGBA, upright, in
// sRGB), "width", "height" and "shrink" (in decimal: what velk_import is
// given with it), and "upright-width" and "upright-height", the upright
// picture's own size, in which a crop is counted. With `cropped`
// not 0, only the part that the crop crop_x, crop_y, crop_width,
// crop_height frames, as `velk3img import --crop` takes it: decoded with
// the crop in its limit, so that the part keeps the screen's resolution,
// and cut out, `background` (0xRRGGBB) showing where it reaches past the
// picture's edges. `bytes` is the file's; nullptr when the file is
// larger than velk_picture_file_limit(), or when the browser could not read
// it, `read_error` saying why (else nullptr). A file velk3img refuses comes
// back with its reason and what to do, in Russian when `russian` is not 0
// (the page's language), else in English; and in both, as parts "en" and
// "ru", for when the page changes its language.
Result* velk_decode_picture(const char* name, const std::uint8_t* bytes, double size,
                            const char* read_error, int fit, int tv, int russian, int cropped,
                            int crop_x, int crop_y, int crop_width, int crop_height,
                            std::uint32_t background) {
  using namespace velk;
  auto* result = new Result;
  std::optional<img::Message> error;
  std::optional<img::Image> image;
  if (read_error != nullptr) {
    error = img::message<img::MessageId::cannot_be_read>(read_error);
  } else if (bytes == nullptr || size > static_cast<double>(img::max_picture_file_bytes)) {
    error = img::message<img::MessageId::file_too_large>(static_cast<std::uint64_t>(size) >> 20,
                                                         img::max_picture_file_bytes >> 20);
  } else {
    // The limit velk3img's import gives its decoders, and the crop in it.
    const img::ShrinkLimit limit =
        img::shrink_limit(static_cast<img::Fit>(fit), static_cast<img::TvShape>(tv));
    img::ShrinkLimit decoding = limit;
    if (cropped != 0) decoding.crop = img::Crop{crop_x, crop_y, crop_width, crop_height};
    // The page keeps its crops within velk3img's bounds; one beyond them
    // would be refused there, and is taken as none here.
    if (decoding.crop && !img::crop_in_bounds(*decoding.crop)) decoding.crop.reset();
    image = img::decode_picture(
        std::string_view(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size)),
        decoding, &error);
    if (image) {
      result->add("upright-width", std::to_string(image->upright_width));
      result->add("upright-height", std::to_string(image->upright_height));
    }
    if (image && decoding.crop) {
      const img::Rgb outside{static_cast<std::uint8_t>(background >> 16),
                             static_cast<std::uint8_t>(background >> 8),
                             static_cast<std::uint8_t>(background)};
      image = img::framed(std::move(*image), *decoding.crop, limit, outside);
    }
  }
  if (!image) {
    result->status = web::kNotAPicture;
    result->text = web::refusal(name, *error, web::language_of(russian));
    result->add("en", web::refusal(name, *error, img::Language::english));
    result->add("ru", web::refusal(name, *error, img::Language::russian));
    return result;
  }
  result->add("width", std::to_string(image->width));
  result->add("height", std::to_string(image->height));
  result->add("shrink", std::to_string(image->shrink));
  result->add("picture", std::move(image->rgba));
  return result;
}

// A picture decoded by velk_decode_picture for the same fit and tv, as
// RGBA with the shrink it was decoded with, imported as velk3img imports
// it: parts "fitted" (the 320 x 240 RGBA that
// was reduced), "ris.bin", "ris.palette", "ris.png" (what the generator will
// show), "tv.png" (the same as the television `tv` shows it, as
// `velk3img show --tv` draws it) and "ris.colours" (the palette's colours as RGB), and
// "transparent" when the picture had transparent parts. even_levels: the console's levels as even
// steps, as emulators draw them (velk3img's --even-levels); background: the colour under
// transparent parts, 0xRRGGBB (velk3img's
// --background).
Result* velk_import(const std::uint8_t* rgba, int width, int height, int shrink, int fit, int tv,
                    int dither, int even_levels, std::uint32_t background) {
  using namespace velk;
  auto* result = new Result;
  img::Image image{width, height, {rgba, rgba + static_cast<std::size_t>(width) * height * 4}};
  image.shrink = std::max(1, shrink);
  img::ImportSettings settings;
  settings.fit = static_cast<img::Fit>(fit);
  settings.tv = static_cast<img::TvShape>(tv);
  settings.reduction = {dither != 0, even_levels != 0 ? img::Levels::even : img::Levels::measured};
  settings.background = {static_cast<std::uint8_t>(background >> 16),
                         static_cast<std::uint8_t>(background >> 8),
                         static_cast<std::uint8_t>(background)};
  std::vector<std::uint8_t> fitted;
  const img::ImportedPicture imported = img::import_image(std::move(image), settings, &fitted);
  result->add("fitted", fitted);
  result->add("ris.bin", imported.picture);
  result->add("ris.palette", img::format_palette(imported.palette));
  result->add("ris.png", imported.preview);
  result->add("tv.png",
              web::tv_view({reinterpret_cast<const std::uint8_t*>(imported.picture.data()),
                            imported.picture.size()},
                           imported.palette, settings.reduction.levels, tv));
  result->add("ris.colours", web::palette_colours(imported.palette, settings.reduction.levels));
  if (imported.transparent) result->add("transparent", std::string_view("1"));
  return result;
}

// The new chip images and velk3.bin, as velk3ris makes them from the chip
// pair among `chips` and the files risN.bin with risN.palette among
// `pictures` (the palette file's words being what the dialogue is given).
// velk3ris's messages are its own, in Russian; a palette file the page
// cannot take is told as velk3img tells it, in Russian when `russian` is
// not 0 (the page's language), else in English.
Result* velk_chip_images(const FileSet* chips, const FileSet* pictures, int russian) {
  using namespace velk;
  auto* result = new Result;
  web::ChipPairCheck check = web::check_chip_pair(*chips);
  result->status = static_cast<int>(check.outcome);
  result->text = check.text;
  if (check.outcome != web::CheckOutcome::found) {
    if (!check.file.empty()) result->add("file", std::string_view(check.file));
    return result;
  }
  ChipPair& pair = *check.pair;
  const BoardVariant& variant = *pair.variant;
  result->add("board", std::string_view(variant.chips));

  // The picture files first, as velk3ris takes them: each one there is
  // announced, and one of the wrong length stops the run.
  std::vector<std::pair<int, const web::NamedFile*>> taken;
  for (int k = 1; k <= variant.pictures; ++k) {
    const std::string name = ris_file_name(k, ".bin");
    const web::NamedFile* picture = pictures->find(name);
    if (picture == nullptr) continue;
    if (picture->bytes.size() != picture_file_length) {
      result->status = web::kBadPicture;
      result->text += wrong_length_lines(name.c_str(), picture->bytes.size(), picture_file_length);
      result->text += stop_line;
      result->add("file", std::string_view(name));
      return result;
    }
    result->text += found_line(name.c_str(), picture->bytes.size());
    taken.emplace_back(k, picture);
  }

  // Then the palette of each, where velk3ris's dialogue would ask for it.
  int replaced = 0;
  for (const auto& [k, picture] : taken) {
    const std::string palette_name = ris_file_name(k, ".palette");
    const web::NamedFile* palette_file = pictures->find(palette_name);
    std::optional<img::Message> error = img::message<img::MessageId::no_such_file>();
    const auto palette =
        palette_file == nullptr
            ? std::nullopt
            : img::parse_palette(
                  std::string_view(reinterpret_cast<const char*>(palette_file->bytes.data()),
                                   palette_file->bytes.size()),
                  &error);
    if (!palette) {
      result->status = web::kBadPalette;
      result->text.append(img::said(img::about(palette_name, *error), web::language_of(russian)))
          .append("\n");
      result->add("file", std::string_view(palette_name));
      return result;
    }
    put_picture(pair, k, picture->bytes);
    put_palette(pair, k, *palette);
    ++replaced;
  }

  const Bytes emulator = emulator_image(pair);
  if (replaced == 0) {
    result->text += created_line(emulator_image_name, emulator.size(), "эмулятора");
  } else {
    result->text += replaced_pictures(static_cast<unsigned>(replaced)) + "\n";
    result->text += created_line(variant.ds1_new, pair.ds1.size(), "DS1");
    result->text += created_line(variant.ds2_new, pair.ds2.size(), "DS2");
    result->text += created_line(emulator_image_name, emulator.size(), "эмулятора");
    result->add(variant.ds1_new, pair.ds1);
    result->add(variant.ds2_new, pair.ds2);
  }
  result->add(emulator_image_name, emulator);
  return result;
}

// The pictures held by velk3.bin or by a chip pair of either board (source
// or new chip images, told apart by DS1 and DS2 in their names): parts
// "board", then risN.bin, risN.palette, risN.png, risN.tv.png (as the
// television `tv` shows it) and risN.colours for every slot.
Result* velk_look_inside(const FileSet* files, int tv) {
  using namespace velk;
  auto* result = new Result;
  std::optional<ChipPair> pair;
  for (const web::NamedFile& file : files->files) {
    if (!pair) pair = chip_pair_of_emulator_image(file.bytes);
  }
  const web::NamedFile* ds1 = nullptr;
  const web::NamedFile* ds2 = nullptr;
  for (const web::NamedFile& file : files->files) {
    std::string upper = file.name;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](char c) {
      return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    });
    if (upper.find("DS1") != std::string::npos) ds1 = &file;
    if (upper.find("DS2") != std::string::npos) ds2 = &file;
  }
  if (!pair && ds1 != nullptr && ds2 != nullptr)
    pair = chip_pair_of_chip_images(ds1->bytes, ds2->bytes);
  if (!pair) {
    result->status = web::kNotFirmware;
    return result;
  }
  result->add("board", std::string_view(pair->variant->chips));
  for (int k = 1; k <= pair->variant->pictures; ++k) {
    const Bytes picture = picture_in(*pair, k);
    const PaletteWords palette = palette_in(*pair, k);
    result->add(ris_file_name(k, ".bin"), picture);
    result->add(ris_file_name(k, ".palette"), img::format_palette(palette));
    result->add(ris_file_name(k, ".png"), web::picture_view(picture, palette));
    result->add(ris_file_name(k, ".tv.png"),
                web::tv_view(picture, palette, img::Levels::measured, tv));
    result->add(ris_file_name(k, ".colours"), web::palette_colours(palette, img::Levels::measured));
  }
  return result;
}

// The files of `files` in one zip, each under its name, deflated, dated
// now: one part, "velk3.zip".
Result* velk_zip(const FileSet* files) {
  auto* result = new Result;
  auto zip = velk::web::zip_archive(*files);
  if (zip) {
    result->add("velk3.zip", std::move(*zip));
  } else {
    result->status = velk::web::kZipFailed;
  }
  return result;
}

}  // extern "C"
