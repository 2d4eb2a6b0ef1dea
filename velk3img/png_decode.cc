// SPDX-License-Identifier: GPL-3.0-or-later
#include "png_decode.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "orientation.h"
#include "picture_rows.h"

namespace velk::img {
namespace {

// The file is handed to libpng's progressive reader a piece at a time, and
// no more once its last row has come. Compressed data that goes on after
// the picture is not inflated: the progressive reader stops at its first
// byte beyond the last row (libpng's reader that is asked for rows would
// inflate it to its end, a thousand bytes for every byte of the file).
// Within the piece where the last row comes, the rest is gone through as
// libpng goes through any data, a pass over it.
constexpr std::size_t kPiece = 64 << 10;

// Any chunk but the picture's data: libpng refuses a longer one, and keeps
// at most so many ancillary chunks.
constexpr png_alloc_size_t kLongestChunk = 8 << 20;
constexpr png_uint_32 kMostAncillaryChunks = 1000;

std::uint32_t be32(std::string_view bytes, std::size_t at) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + at);
  return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
         static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

// The length that the ICC profile of an iCCP chunk says it has: the first
// four bytes of the profile, the only ones inflated here; 0 when it cannot
// be read (libpng then says what is wrong with it).
std::uint32_t declared_profile_length(std::string_view data) {
  const std::size_t name_end = data.find('\0');
  if (name_end == std::string_view::npos || data.size() < name_end + 2) return 0;
  const std::string_view compressed = data.substr(name_end + 2);
  unsigned char header[4] = {};
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return 0;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
  z.avail_in = static_cast<uInt>(compressed.size());
  z.next_out = header;
  z.avail_out = sizeof header;
  int status = Z_OK;
  while (status == Z_OK && z.avail_out > 0 && z.avail_in > 0) status = inflate(&z, Z_NO_FLUSH);
  const bool whole = z.avail_out == 0;
  inflateEnd(&z);
  return whole ? be32(std::string_view(reinterpret_cast<char*>(header), 4), 0) : 0;
}

// What the chunks before the picture's data say of it, found by walking
// them: the length of its ICC profile (libpng would drop one beyond its own
// bound with a warning, and the picture be taken as sRGB: such a profile is
// refused first), and the EXIF data of an eXIf chunk (which libpng's
// progressive reader passes over).
struct Metadata {
  std::uint32_t profile_length = 0;
  std::string_view exif;
};

Metadata metadata_of(std::string_view png) {
  Metadata found;
  for (std::size_t at = 8; png.size() - at >= 12;) {
    const std::uint32_t length = be32(png, at);
    const std::string_view type = png.substr(at + 4, 4);
    if (type == "IDAT" || length > png.size() - at - 12) break;
    const std::string_view data = png.substr(at + 8, length);
    if (type == "iCCP" && found.profile_length == 0)
      found.profile_length = declared_profile_length(data);
    if (type == "eXIf" && found.exif.empty()) found.exif = data;
    at += std::size_t{length} + 12;
  }
  return found;
}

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
  Reader reader;
  ShrinkLimit limit;
  std::optional<Message>* error = nullptr;
  std::string message;       // libpng's words for what is wrong
  std::string idat_warning;  // what libpng said of damaged picture data it went past
  StoredPicture stored;
  bool interlaced = false;
  std::size_t row_bytes = 0;
  std::unique_ptr<RowCollector> rows;
  std::vector<std::uint8_t> pixels;  // every row of an interlaced file
  bool done = false;                 // the last row has come
};

[[noreturn]] void on_error(png_structp png, png_const_charp message) {
  static_cast<Work*>(png_get_error_ptr(png))->message = message;
  png_longjmp(png, 1);
}

// A damaged stream of picture data is a warning of libpng's progressive
// reader ("IDAT: " before its own "IDAT: ..."); the rows that are missing
// then are said to be damaged in its words.
void on_warning(png_structp png, png_const_charp message) {
  std::string_view text(message);
  if (text.substr(0, 6) != "IDAT: ") return;
  if (text.substr(6, 6) == "IDAT: ") text.remove_prefix(6);
  auto* work = static_cast<Work*>(png_get_error_ptr(png));
  if (work->idat_warning.empty()) work->idat_warning = text;
}

// Stops the decoding with *work.error said.
[[noreturn]] void refuse(png_structp png) { png_error(png, "refused"); }

void on_info(png_structp png, png_infop info) {
  Work& work = *static_cast<Work*>(png_get_progressive_ptr(png));
  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  if (!within_bounds(width, height, work.error)) refuse(png);
  work.stored.width = static_cast<int>(width);
  work.stored.height = static_cast<int>(height);
  work.interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
  // Interlaced rows come in seven passes over the picture, which is held
  // whole meanwhile, four bytes a pixel.
  if (work.interlaced && !whole_picture_fits("PNG", width, height, 4, work.error)) refuse(png);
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
  (void)png_set_interlace_handling(png);
  png_read_update_info(png, info);

  work.row_bytes = static_cast<std::size_t>(width) * 4;
  work.rows = std::make_unique<RowCollector>(work.stored, work.stored.width, work.stored.height,
                                             largest_shrink(work.stored, work.limit));
  if (work.interlaced) work.pixels.resize(work.row_bytes * height);
}

// Each row of each pass comes here (of an interlaced file with libpng's
// interlace handling, every row of the picture in each of its seven passes,
// new_row null where the pass has nothing for it; the last is pass 6).
void on_row(png_structp png, png_bytep new_row, png_uint_32 row, int pass) {
  Work& work = *static_cast<Work*>(png_get_progressive_ptr(png));
  if (work.done || row >= static_cast<png_uint_32>(work.stored.height)) return;
  const bool last = row + 1 == static_cast<png_uint_32>(work.stored.height);
  if (!work.interlaced) {
    if (new_row != nullptr) work.rows->add_row(new_row);
    work.done = last;
  } else {
    if (new_row != nullptr)
      png_progressive_combine_row(png, &work.pixels[row * work.row_bytes], new_row);
    if (!last || pass != 6) return;
    for (std::size_t y = 0; y < static_cast<std::size_t>(work.stored.height); ++y) {
      work.rows->add_row(&work.pixels[y * work.row_bytes]);
    }
    work.done = true;
  }
}

bool decode(std::string_view bytes, Work& work) {
  png_structp png = work.reader.png;
  png_infop info = work.reader.info;
  // NOLINTNEXTLINE(cert-err52-cpp): libpng reports failures by a jump
  if (setjmp(png_jmpbuf(png)) != 0) return false;
  // The size is checked in on_info, against velk3img's own bounds.
  png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
  png_set_chunk_malloc_max(png, kLongestChunk);
  png_set_chunk_cache_max(png, kMostAncillaryChunks);
  // Text chunks (comments, and editors' and cameras' metadata, sometimes
  // megabytes of it compressed) are passed over unread.
  static constexpr png_byte kTextChunks[] = "tEXt\0zTXt\0iTXt";
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kTextChunks, 3);
  png_set_progressive_read_fn(png, &work, on_info, on_row, nullptr);
  for (std::size_t at = 0; at < bytes.size() && !work.done;) {
    const std::size_t n = std::min(kPiece, bytes.size() - at);
    png_process_data(png, info, reinterpret_cast<png_bytep>(const_cast<char*>(bytes.data() + at)),
                     n);
    at += n;
  }
  return work.done;
}

}  // namespace

bool looks_like_png(std::string_view bytes) {
  return bytes.substr(0, 8) == std::string_view("\x89PNG\r\n\x1A\n", 8);
}

std::optional<Image> decode_png(std::string_view bytes, ShrinkLimit limit,
                                std::optional<Message>* error) {
  const Metadata metadata = metadata_of(bytes);
  if (!colour_profile_fits(metadata.profile_length, error) ||
      !exif_fits(metadata.exif.size(), error)) {
    return std::nullopt;
  }
  Work work;
  work.stored.orientation = exif_orientation(metadata.exif);
  work.limit = limit;
  work.error = error;
  work.reader.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &work, on_error, on_warning);
  if (work.reader.png != nullptr) work.reader.info = png_create_info_struct(work.reader.png);
  if (work.reader.info == nullptr) {
    *error = message<MessageId::out_of_memory>();
    return std::nullopt;
  }
  error->reset();
  if (decode(bytes, work)) return work.rows->finish();
  if (error->has_value()) return std::nullopt;
  if (!work.message.empty()) {
    *error = message<MessageId::data_damaged>("PNG", work.message);
  } else if (!work.idat_warning.empty()) {
    *error = message<MessageId::data_damaged>("PNG", work.idat_warning);
  } else {
    *error = message<MessageId::data_damaged>("PNG", message<MessageId::file_ends_too_early>());
  }
  return std::nullopt;
}

}  // namespace velk::img
