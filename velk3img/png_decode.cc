// SPDX-License-Identifier: GPL-3.0-or-later
#include "png_decode.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <memory>
#include <vector>

#include "orientation.h"
#include "picture_rows.h"

namespace velk::img {
namespace {

struct Input {
  std::string_view bytes;
  std::size_t at = 0;
  std::string message;       // libpng's words for what is wrong
  bool ended_early = false;  // the data stopped before libpng had read all it needs
};

void read_bytes(png_structp png, png_bytep out, png_size_t length) {
  auto* in = static_cast<Input*>(png_get_io_ptr(png));
  if (in->bytes.size() - in->at < length) {
    in->ended_early = true;  // said as velk3img's own message; libpng's text is not shown
    png_error(png, "the file ends too early");
  }
  std::memcpy(out, in->bytes.data() + in->at, length);
  in->at += length;
}

[[noreturn]] void on_error(png_structp png, png_const_charp message) {
  static_cast<Input*>(png_get_error_ptr(png))->message = message;
  png_longjmp(png, 1);
}

void on_warning(png_structp, png_const_charp) {}

struct Reader {
  png_structp png = nullptr;
  png_infop info = nullptr;
  Reader() = default;
  ~Reader() { png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr); }
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;
};

// Everything the decoding needs, made before it starts, so that a failure
// (a jump out of libpng) leaves nothing undone.
struct Work {
  Input input;
  Reader reader;
  StoredPicture stored;
  std::unique_ptr<RowCollector> rows;
  std::vector<std::uint8_t> pixels;  // one row, or every row of an interlaced file
};

bool decode(ShrinkLimit limit, Work& work, std::optional<Message>* error) {
  png_structp png = work.reader.png;
  png_infop info = work.reader.info;
  // NOLINTNEXTLINE(cert-err52-cpp): libpng reports failures by a jump
  if (setjmp(png_jmpbuf(png)) != 0) return false;
  // The size is checked here, against velk3img's own bounds.
  png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
  png_set_read_fn(png, &work.input, read_bytes);
  // Text chunks (comments, and editors' and cameras' metadata, sometimes
  // megabytes of it compressed) are passed over unread.
  static constexpr png_byte kTextChunks[] = "tEXt\0zTXt\0iTXt";
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kTextChunks, 3);
  png_read_info(png, info);
  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  if (!within_bounds(width, height, error)) return false;
  work.stored.width = static_cast<int>(width);
  work.stored.height = static_cast<int>(height);
  png_uint_32 exif_length = 0;
  png_bytep exif = nullptr;
  if (png_get_eXIf_1(png, info, &exif_length, &exif) != 0) {
    work.stored.orientation =
        exif_orientation(std::string_view(reinterpret_cast<const char*>(exif), exif_length));
  }
  png_charp name = nullptr;
  int compression = 0;
  png_bytep icc = nullptr;
  png_uint_32 icc_length = 0;
  if (png_get_iCCP(png, info, &name, &compression, &icc, &icc_length) != 0) {
    work.stored.icc.assign(reinterpret_cast<const char*>(icc), icc_length);
  }

  // Every kind of PNG as 8-bit RGBA.
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  const int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);

  const std::size_t row_bytes = static_cast<std::size_t>(width) * 4;
  work.rows = std::make_unique<RowCollector>(work.stored, work.stored.width, work.stored.height,
                                             largest_shrink(work.stored, limit));
  if (passes == 1) {
    work.pixels.resize(row_bytes);
    for (png_uint_32 y = 0; y < height; ++y) {
      png_read_row(png, work.pixels.data(), nullptr);
      work.rows->add_row(work.pixels.data());
    }
    return true;
  }
  work.pixels.resize(row_bytes * height);
  for (int pass = 0; pass < passes; ++pass) {
    for (png_uint_32 y = 0; y < height; ++y)
      png_read_row(png, &work.pixels[y * row_bytes], nullptr);
  }
  for (png_uint_32 y = 0; y < height; ++y) work.rows->add_row(&work.pixels[y * row_bytes]);
  return true;
}

}  // namespace

bool looks_like_png(std::string_view bytes) {
  return bytes.substr(0, 8) == std::string_view("\x89PNG\r\n\x1A\n", 8);
}

std::optional<Image> decode_png(std::string_view bytes, ShrinkLimit limit,
                                std::optional<Message>* error) {
  Work work;
  work.input.bytes = bytes;
  work.reader.png =
      png_create_read_struct(PNG_LIBPNG_VER_STRING, &work.input, on_error, on_warning);
  if (work.reader.png != nullptr) work.reader.info = png_create_info_struct(work.reader.png);
  if (work.reader.info == nullptr) {
    *error = message<MessageId::out_of_memory>();
    return std::nullopt;
  }
  error->reset();
  if (decode(limit, work, error)) return work.rows->finish();
  if (error->has_value()) return std::nullopt;
  if (work.input.ended_early) {
    *error = message<MessageId::data_damaged>("PNG", message<MessageId::file_ends_too_early>());
  } else {
    *error = message<MessageId::data_damaged>("PNG", work.input.message);
  }
  return std::nullopt;
}

}  // namespace velk::img
