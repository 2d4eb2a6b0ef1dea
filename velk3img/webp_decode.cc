// SPDX-License-Identifier: GPL-3.0-or-later
#include "webp_decode.h"

#include <webp/decode.h>
#include <webp/demux.h>

#include <cstdint>
#include <memory>

#include "orientation.h"
#include "picture_rows.h"

namespace velk::img {
namespace {

Message damaged(VP8StatusCode status) {
  switch (status) {
    case VP8_STATUS_OUT_OF_MEMORY:
      return message<MessageId::out_of_memory_for_webp>();
    case VP8_STATUS_NOT_ENOUGH_DATA:
      return message<MessageId::data_damaged>("WebP", message<MessageId::file_ends_too_early>());
    case VP8_STATUS_BITSTREAM_ERROR:
      return message<MessageId::data_damaged>("WebP", message<MessageId::broken_bitstream>());
    case VP8_STATUS_UNSUPPORTED_FEATURE:
      return message<MessageId::data_damaged>("WebP", message<MessageId::feature_libwebp_lacks>());
    default:
      return message<MessageId::data_damaged>("WebP", message<MessageId::cannot_be_decoded>());
  }
}

struct Demuxer {
  WebPDemuxer* p;
  ~Demuxer() { WebPDemuxDelete(p); }
};

// The first chunk of this kind, or none; false with *error when it is
// longer than fits(), which is asked before anything of it is copied.
bool chunk(const WebPDemuxer* demux, const char* fourcc,
           bool (*fits)(std::uintmax_t, std::optional<Message>*), std::string* bytes,
           std::optional<Message>* error) {
  bytes->clear();
  if (demux == nullptr) return true;
  WebPChunkIterator it{};
  if (WebPDemuxGetChunk(demux, fourcc, 1, &it) == 0) return true;
  const bool fitting = fits(it.chunk.size, error);
  if (fitting) bytes->assign(reinterpret_cast<const char*>(it.chunk.bytes), it.chunk.size);
  WebPDemuxReleaseChunkIterator(&it);
  return fitting;
}

// libwebp holds a whole picture in these cases: a lossless one as 32-bit
// pixels, the alpha of a lossy one as a plane and its lossless coding's
// bytes; an animation as two canvases, and its frame (lossless at worst)
// decoded whole besides.
constexpr int kLosslessBytesPerPixel = 4;
constexpr int kAlphaBytesPerPixel = 2;
constexpr int kAnimationBytesPerPixel = 3 * 4;

// The first frame of an animation, whole, on its canvas.
std::optional<Image> first_frame(std::string_view bytes, const StoredPicture& stored, int shrink,
                                 std::optional<Message>* error) {
  WebPAnimDecoderOptions options{};
  if (WebPAnimDecoderOptionsInit(&options) == 0) {
    *error = message<MessageId::libwebp_unusable>();
    return std::nullopt;
  }
  options.color_mode = MODE_RGBA;
  const WebPData data{reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
  const std::unique_ptr<WebPAnimDecoder, void (*)(WebPAnimDecoder*)> decoder(
      WebPAnimDecoderNew(&data, &options), WebPAnimDecoderDelete);
  std::uint8_t* pixels = nullptr;
  int timestamp = 0;
  if (!decoder || WebPAnimDecoderGetNext(decoder.get(), &pixels, &timestamp) == 0) {
    *error = damaged(VP8_STATUS_BITSTREAM_ERROR);
    return std::nullopt;
  }
  RowCollector rows(stored, stored.width, stored.height, shrink);
  for (int y = 0; y < stored.height; ++y) {
    rows.add_row(pixels + static_cast<std::size_t>(y) * stored.width * 4);
  }
  return rows.finish();
}

}  // namespace

bool looks_like_webp(std::string_view bytes) {
  return bytes.size() >= 12 && bytes.substr(0, 4) == "RIFF" && bytes.substr(8, 4) == "WEBP";
}

std::optional<Image> decode_webp(std::string_view bytes, ShrinkLimit limit,
                                 std::optional<Message>* error) {
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  WebPDecoderConfig config;
  if (WebPInitDecoderConfig(&config) == 0) {
    *error = message<MessageId::libwebp_unusable>();
    return std::nullopt;
  }
  const VP8StatusCode status = WebPGetFeatures(data, bytes.size(), &config.input);
  if (status != VP8_STATUS_OK) {
    *error = damaged(status);
    return std::nullopt;
  }
  if (!within_bounds(config.input.width, config.input.height, error)) return std::nullopt;
  StoredPicture stored;
  stored.width = config.input.width;
  stored.height = config.input.height;
  const WebPData whole{data, bytes.size()};
  const Demuxer demux{WebPDemux(&whole)};
  std::string exif;
  if (!chunk(demux.p, "ICCP", colour_profile_fits, &stored.icc, error) ||
      !chunk(demux.p, "EXIF", exif_fits, &exif, error)) {
    return std::nullopt;
  }
  stored.orientation = exif_orientation(exif);
  const int shrink = largest_shrink(stored, limit);
  if (config.input.has_animation != 0) {
    // The canvas is allocated whole before any frame is read.
    const std::int64_t canvas = std::int64_t{stored.width} * stored.height;
    if (canvas * kAnimationBytesPerPixel > max_whole_picture_bytes) {
      *error = message<MessageId::animation_too_large>(
          stored.width, stored.height,
          max_whole_picture_bytes / kAnimationBytesPerPixel / 1'000'000);
      return std::nullopt;
    }
    return first_frame(bytes, stored, shrink, error);
  }
  if (config.input.format == 2 &&
      !whole_picture_fits("WebP", stored.width, stored.height, kLosslessBytesPerPixel, error)) {
    return std::nullopt;
  }
  if (config.input.has_alpha != 0 &&
      !whole_picture_fits("WebP", stored.width, stored.height, kAlphaBytesPerPixel, error)) {
    return std::nullopt;
  }

  config.output.colorspace = MODE_RGBA;
  if (shrink > 1) {
    config.options.use_scaling = 1;
    config.options.scaled_width = (stored.width + shrink - 1) / shrink;
    config.options.scaled_height = (stored.height + shrink - 1) / shrink;
  }
  const VP8StatusCode decoded = WebPDecode(data, bytes.size(), &config);
  const std::unique_ptr<WebPDecBuffer, void (*)(WebPDecBuffer*)> output(&config.output,
                                                                        WebPFreeDecBuffer);
  if (decoded != VP8_STATUS_OK) {
    *error = damaged(decoded);
    return std::nullopt;
  }
  const WebPRGBABuffer& rgba = config.output.u.RGBA;
  RowCollector rows(stored, config.output.width, config.output.height, 1);
  for (int y = 0; y < config.output.height; ++y) {
    rows.add_row(rgba.rgba + static_cast<std::size_t>(y) * static_cast<std::size_t>(rgba.stride));
  }
  return rows.finish();
}

}  // namespace velk::img
