// SPDX-License-Identifier: GPL-3.0-or-later
#include "gif_decode.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "picture_rows.h"

namespace velk::img {
namespace {

// Decodes the first picture of a GIF held in memory. giflib pulls bytes through read_bytes, and
// decode_gif walks the records up to the first image descriptor, noting the transparent colour on
// the way. Screen then turns colour indices into RGBA rows of the logical screen, which go from
// top to bottom into a RowCollector that shrinks them. An interlaced picture is first put in order
// in a buffer. Failures set *error and return nullopt, and the GIF handle is closed on each way
// out.
struct Input {
  std::string_view bytes;
  std::size_t at = 0;
};

// Near the end it hands over fewer bytes than asked, then 0, which giflib reports as a failed
// read. `at` never passes the size, so the subtraction cannot wrap.
int read_bytes(GifFileType* gif, GifByteType* out, int length) {
  auto* in = static_cast<Input*>(gif->UserData);
  const std::size_t n = std::min(static_cast<std::size_t>(length), in->bytes.size() - in->at);
  std::memcpy(out, in->bytes.data() + in->at, n);
  in->at += n;
  return static_cast<int>(n);
}

// unique_ptr does not call its deleter on a null pointer, so a failed DGifOpen is not closed.
struct GifCloser {
  void operator()(GifFileType* gif) const {
    int ignored = 0;
    (void)DGifCloseFile(gif, &ignored);
  }
};
using GifFile = std::unique_ptr<GifFileType, GifCloser>;

// giflib's words for what is wrong.
Message damaged(int code) {
  const char* text = GifErrorString(code);
  if (text == nullptr) {
    return message<MessageId::data_damaged>("GIF", message<MessageId::unknown_gif_error>());
  }
  return message<MessageId::data_damaged>("GIF", text);
}

// The rows of the logical screen, with the picture at its place on it.
class Screen {
 public:
  Screen(const GifFileType& gif, const ColorMapObject& colours, int transparent)
      : width_(gif.SWidth),
        left_(gif.Image.Left),
        frame_width_(gif.Image.Width),
        colours_(colours),
        transparent_(transparent),
        row_(static_cast<std::size_t>(width_) * 4) {}

  // Canvas row from the picture's indices (or none: left uncovered).
  const std::uint8_t* row(const GifPixelType* indices) {
    // One buffer serves all rows, so it is cleared each time; what is not drawn stays at alpha 0.
    // The pointer returned holds good until the next call.
    std::fill(row_.begin(), row_.end(), 0);
    if (indices == nullptr) return row_.data();
    // Cuts the picture at the screen's right edge: on a screen 100 wide, a frame 20 wide at left
    // 90 draws x from 0 to 9.
    for (int x = 0; x < frame_width_ && left_ + x < width_; ++x) {
      const int i = indices[x];
      if (i == transparent_) continue;
      std::uint8_t* p = &row_[static_cast<std::size_t>(left_ + x) * 4];
      // An index past the colour table keeps the cleared colour and comes out as opaque black.
      if (i < colours_.ColorCount) {
        const GifColorType& c = colours_.Colors[i];
        p[0] = c.Red, p[1] = c.Green, p[2] = c.Blue;
      }
      p[3] = 255;
    }
    return row_.data();
  }

 private:
  int width_, left_, frame_width_;
  // Belongs to the open GIF file, which must outlive the Screen.
  const ColorMapObject& colours_;
  int transparent_;
  std::vector<std::uint8_t> row_;
};

}  // namespace

bool looks_like_gif(std::string_view bytes) {
  return bytes.substr(0, 6) == "GIF87a" || bytes.substr(0, 6) == "GIF89a";
}

std::optional<Image> decode_gif(std::string_view bytes, ShrinkLimit limit,
                                std::optional<Message>* error) {
  Input input{bytes};
  int code = 0;
  const GifFile gif(DGifOpen(&input, read_bytes, &code));
  if (!gif) {
    *error = damaged(code);
    return std::nullopt;
  }
  if (!within_bounds(gif->SWidth, gif->SHeight, error)) return std::nullopt;
  // -1 matches no index, as indices run from 0 to 255.
  int transparent = -1;
  for (;;) {
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif.get(), &type) == GIF_ERROR) {
      *error = damaged(gif->Error);
      return std::nullopt;
    }
    if (type == TERMINATE_RECORD_TYPE) {
      *error = message<MessageId::gif_without_picture>();
      return std::nullopt;
    }
    if (type == EXTENSION_RECORD_TYPE) {
      int function = 0;
      GifByteType* block = nullptr;
      if (DGifGetExtension(gif.get(), &function, &block) == GIF_ERROR) {
        *error = damaged(gif->Error);
        return std::nullopt;
      }
      GraphicsControlBlock control{};
      if (function == GRAPHICS_EXT_FUNC_CODE && block != nullptr &&
          DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK) {
        // The last graphics control block before the picture wins; one without a transparent
        // colour sets this back to -1.
        transparent = control.TransparentColor;
      }
      // The extension's remaining blocks must be read up to the null one, or the next record type
      // would be taken from the middle of its data.
      while (block != nullptr) {
        if (DGifGetExtensionNext(gif.get(), &block) == GIF_ERROR) {
          *error = damaged(gif->Error);
          return std::nullopt;
        }
      }
      continue;
    }
    if (type == IMAGE_DESC_RECORD_TYPE) break;
  }

  if (DGifGetImageDesc(gif.get()) == GIF_ERROR) {
    *error = damaged(gif->Error);
    return std::nullopt;
  }
  const GifImageDesc& frame = gif->Image;
  if (!within_bounds(frame.Width, frame.Height, error)) return std::nullopt;
  // The picture's own colour table goes before the file's global one.
  const ColorMapObject* colours = frame.ColorMap != nullptr ? frame.ColorMap : gif->SColorMap;
  if (colours == nullptr) {
    *error = message<MessageId::data_damaged>("GIF", message<MessageId::no_colour_table>());
    return std::nullopt;
  }
  StoredPicture stored;
  stored.width = gif->SWidth;
  stored.height = gif->SHeight;
  RowCollector rows(stored, stored.width, stored.height, largest_shrink(stored, limit));
  // Must follow DGifGetImageDesc, which fills in the gif->Image that the constructor reads.
  Screen screen(*gif, *colours, transparent);
  // The picture's rows that fall on the screen, and how many of them.
  const int top = frame.Top, shown = std::max(0, std::min(frame.Height, stored.height - top));
  std::vector<GifPixelType> line(static_cast<std::size_t>(frame.Width));
  std::vector<GifPixelType> held;
  if (frame.Interlace) {
    // Rows 0, 8, 16, ..., then 4, 12, ..., then 2, 6, ..., then 1, 3, ...:
    // the frame is held whole, a byte a pixel.
    if (!whole_picture_fits("GIF", frame.Width, shown, 1, error)) return std::nullopt;
    held.resize(static_cast<std::size_t>(frame.Width) * shown);
    const int starts[] = {0, 4, 2, 1}, steps[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass) {
      for (int y = starts[pass]; y < frame.Height; y += steps[pass]) {
        if (DGifGetLine(gif.get(), line.data(), frame.Width) == GIF_ERROR) {
          *error = damaged(gif->Error);
          return std::nullopt;
        }
        // Each line has to be decoded to reach the next, but those below the screen are dropped.
        // On a screen 100 high, a frame 20 high at top 90 keeps rows 0 to 9.
        if (y < shown) {
          std::copy(line.begin(), line.end(),
                    held.begin() + static_cast<std::ptrdiff_t>(y) * frame.Width);
        }
      }
    }
  }
  for (int y = 0; y < stored.height; ++y) {
    const int fy = y - top;
    // With top 3 and 5 rows shown, screen rows 3 to 7 take picture rows 0 to 4 and the others stay
    // transparent.
    if (fy < 0 || fy >= shown || frame.Width == 0) {
      rows.add_row(screen.row(nullptr));
    } else if (frame.Interlace) {
      rows.add_row(screen.row(&held[static_cast<std::size_t>(fy) * frame.Width]));
    } else {
      // Lines come in file order, so the next one is row fy. Rows below the screen are not
      // decoded.
      if (DGifGetLine(gif.get(), line.data(), frame.Width) == GIF_ERROR) {
        *error = damaged(gif->Error);
        return std::nullopt;
      }
      rows.add_row(screen.row(line.data()));
    }
  }
  return rows.finish();
}

}  // namespace velk::img
