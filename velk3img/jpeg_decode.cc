// SPDX-License-Identifier: GPL-3.0-or-later
#include "jpeg_decode.h"

// clang-format off
#include <cstdio>  // jpeglib.h needs FILE and size_t first
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include <csetjmp>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

#include "orientation.h"
#include "picture_rows.h"

namespace velk::img {
namespace {

// libjpeg's working memory (the coefficients of a progressive file above
// all, two bytes each: 3 bytes a pixel for the usual colour subsampling)
// stays below this; a file that needs more is refused.
constexpr long kJpegMemory = max_whole_picture_bytes;
// A progressive file may hold any number of scans, each a pass over the
// whole picture (hundreds of thousands of blocks can be skipped in a few
// bytes): libjpeg-turbo leaves the bound to the program. Encoders write 6
// to 10 of them (libjpeg's progression), a dozen or two at most; 100 scans
// over the largest progressive picture the memory above allows take about
// a second.
constexpr int kMaxScans = 100;

struct Errors {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
  bool too_many_scans;
};

[[noreturn]] void on_error(j_common_ptr cinfo) {
  auto* errors = reinterpret_cast<Errors*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, errors->message);
  std::longjmp(errors->jump, 1);  // NOLINT(cert-err52-cpp): libjpeg's way out of a failure
}

// A warning is damaged data: libjpeg would go on and paint grey.
void on_message(j_common_ptr cinfo, int level) {
  if (level < 0) on_error(cinfo);
}

void on_progress(j_common_ptr cinfo) {
  auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
  if (cinfo->is_decompressor && d->input_scan_number > kMaxScans) {
    reinterpret_cast<Errors*>(cinfo->err)->too_many_scans = true;
    on_error(cinfo);
  }
}

struct Decompressor {
  jpeg_decompress_struct cinfo{};
  Decompressor() = default;
  ~Decompressor() { jpeg_destroy_decompress(&cinfo); }
  Decompressor(const Decompressor&) = delete;
  Decompressor& operator=(const Decompressor&) = delete;
};

// Everything the decoding needs, made before the decoding starts, so that
// a failure (a jump out of libjpeg) leaves nothing undone.
struct Work {
  Decompressor d;
  Errors errors{};
  jpeg_progress_mgr progress{};
  StoredPicture stored;
  std::unique_ptr<RowCollector> rows;
  std::vector<std::uint8_t> row;
};

std::string exif_of(const jpeg_decompress_struct& cinfo) {
  for (jpeg_saved_marker_ptr m = cinfo.marker_list; m != nullptr; m = m->next) {
    if (m->marker == JPEG_APP0 + 1 && m->data_length >= 6 &&
        std::string_view(reinterpret_cast<const char*>(m->data), 6) ==
            std::string_view("Exif\0\0", 6)) {
      return {reinterpret_cast<const char*>(m->data), m->data_length};
    }
  }
  return {};
}

// The length of the ICC profile that the file's APP2 markers carry
// together, before jpeg_read_icc_profile puts them together.
std::size_t icc_length_of(const jpeg_decompress_struct& cinfo) {
  constexpr std::string_view kIccMarker("ICC_PROFILE\0", 12);
  constexpr std::size_t kHeader = kIccMarker.size() + 2;  // and its place and count
  std::size_t length = 0;
  for (jpeg_saved_marker_ptr m = cinfo.marker_list; m != nullptr; m = m->next) {
    if (m->marker == JPEG_APP0 + 2 && m->data_length >= kHeader &&
        std::string_view(reinterpret_cast<const char*>(m->data), kIccMarker.size()) == kIccMarker) {
      length += m->data_length - kHeader;
    }
  }
  return length;
}

std::string icc_of(j_decompress_ptr cinfo) {
  JOCTET* data = nullptr;
  unsigned length = 0;
  if (!jpeg_read_icc_profile(cinfo, &data, &length)) return {};
  std::string icc(reinterpret_cast<const char*>(data), length);
  std::free(data);  // NOLINT(cppcoreguidelines-no-malloc): libjpeg allocates it with malloc
  return icc;
}

// Reads the header and decodes; false with work.errors.message (or *error)
// set on failure. Holds nothing that a jump out of libjpeg would skip.
bool decode(std::string_view bytes, ShrinkLimit limit, Work& work, std::optional<Message>* error) {
  j_decompress_ptr cinfo = &work.d.cinfo;
  cinfo->err = jpeg_std_error(&work.errors.manager);
  work.errors.manager.error_exit = on_error;
  work.errors.manager.emit_message = on_message;
  // NOLINTNEXTLINE(cert-err52-cpp): libjpeg reports failures by a jump
  if (setjmp(work.errors.jump) != 0) return false;
  jpeg_create_decompress(cinfo);
  cinfo->mem->max_memory_to_use = kJpegMemory;
  work.progress.progress_monitor = on_progress;
  cinfo->progress = &work.progress;
  jpeg_mem_src(cinfo, reinterpret_cast<const unsigned char*>(bytes.data()),
               static_cast<unsigned long>(bytes.size()));
  jpeg_save_markers(cinfo, JPEG_APP0 + 1, 0xFFFF);
  jpeg_save_markers(cinfo, JPEG_APP0 + 2, 0xFFFF);
  jpeg_read_header(cinfo, TRUE);
  if (!within_bounds(cinfo->image_width, cinfo->image_height, error)) return false;
  work.stored.width = static_cast<int>(cinfo->image_width);
  work.stored.height = static_cast<int>(cinfo->image_height);
  work.stored.orientation = exif_orientation(exif_of(*cinfo));
  if (!colour_profile_fits(icc_length_of(*cinfo), error)) return false;
  work.stored.icc = icc_of(cinfo);
  const bool cmyk = cinfo->jpeg_color_space == JCS_CMYK || cinfo->jpeg_color_space == JCS_YCCK;
  work.stored.layout = cmyk ? PixelLayout::cmyk_inverted : PixelLayout::rgba;
  cinfo->out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;

  // libjpeg shrinks by 2, 4 or 8 as it decodes; the rest is averaged.
  const int shrink = largest_shrink(work.stored, limit);
  int scale = 8;
  while (scale > shrink) scale /= 2;
  cinfo->scale_num = 1;
  cinfo->scale_denom = static_cast<unsigned>(scale);
  jpeg_calc_output_dimensions(cinfo);
  const int width = static_cast<int>(cinfo->output_width);
  const int height = static_cast<int>(cinfo->output_height);
  work.rows = std::make_unique<RowCollector>(work.stored, width, height, shrink / scale);
  work.row.resize(static_cast<std::size_t>(width) * 4);

  jpeg_start_decompress(cinfo);
  while (cinfo->output_scanline < cinfo->output_height) {
    JSAMPROW row = work.row.data();
    if (jpeg_read_scanlines(cinfo, &row, 1) != 1) break;
    work.rows->add_row(work.row.data());
  }
  jpeg_finish_decompress(cinfo);
  return true;
}

}  // namespace

bool looks_like_jpeg(std::string_view bytes) { return bytes.substr(0, 3) == "\xFF\xD8\xFF"; }

std::optional<Image> decode_jpeg(std::string_view bytes, ShrinkLimit limit,
                                 std::optional<Message>* error) {
  Work work;
  error->reset();
  if (decode(bytes, limit, work, error)) return work.rows->finish();
  if (error->has_value()) return std::nullopt;
  const int code = work.errors.manager.msg_code;
  if (work.errors.too_many_scans) {
    *error =
        message<MessageId::data_damaged>("JPEG", message<MessageId::more_scans_than>(kMaxScans));
  } else if (code == JERR_IMAGE_TOO_BIG) {
    (void)within_bounds(work.d.cinfo.image_width, work.d.cinfo.image_height, error);
  } else if (code == JERR_OUT_OF_MEMORY || code == JERR_NO_BACKING_STORE) {
    *error = message<MessageId::jpeg_needs_more_memory>(kJpegMemory >> 20);
  } else {
    // libjpeg's own words for what is wrong.
    *error = message<MessageId::data_damaged>("JPEG", std::string(work.errors.message));
  }
  return std::nullopt;
}

}  // namespace velk::img
