// SPDX-License-Identifier: GPL-3.0-or-later
// velk3img import of pictures from outside, end to end: every format
// reads; broken files of every format and pictures that declare huge sizes
// end with a clear message, status 1, no output file and little memory;
// a 100-megapixel picture within the bounds imports in little memory.
#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "firmware/picture_format.h"
#include "palette_file.h"
#include "support/picture_files.h"
#include "support/program_run.h"

namespace velk::test {
namespace {

namespace fs = std::filesystem;

// Far below what a whole 100-megapixel picture takes (400 MB), above what
// velk3img needs (10 MB here; more with the sanitizers) and what the test
// process holds.
constexpr long kMemoryBoundKib = 128 * 1024;

RunResult velk3img(const ScratchFolder& folder, const std::vector<std::string>& args,
                   const std::vector<std::pair<std::string, std::string>>& environment = {}) {
  return run_command(velk3img_command(VELK3IMG_PATH, args), folder.path(),
                     {.environment = environment}, program_speaks_cp866());
}

Pixels photo() {
  Pixels p{200, 150, std::vector<std::uint8_t>(200 * 150 * 4)};
  for (int y = 0; y < 150; ++y) {
    for (int x = 0; x < 200; ++x) {
      std::uint8_t* q = p.at(x, y);
      q[0] = static_cast<std::uint8_t>(x), q[1] = static_cast<std::uint8_t>(y);
      q[2] = static_cast<std::uint8_t>(x / 10 % 2 * 200), q[3] = 255;
    }
  }
  return p;
}

// GIF keeps 256 colours: the photo in 64.
Pixels few_colours(Pixels p) {
  for (auto& v : p.rgba) v = static_cast<std::uint8_t>(v / 64 * 85);
  return p;
}

Bytes u32be(std::uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
          static_cast<char>(v)};
}

Bytes png_chunk(const std::string& type, const Bytes& data) {
  return u32be(static_cast<std::uint32_t>(data.size())) + type + data + u32be(png_crc(type + data));
}

// A PNG file that declares width x height in its IHDR, grey, with `rows`
// of its rows given (all black), compressed as they are made.
Bytes black_png(std::uint32_t width, std::uint32_t height, std::uint32_t rows) {
  Bytes ihdr = u32be(width) + u32be(height) + Bytes("\x08\x00\x00\x00\x00", 5);
  z_stream z{};
  deflateInit(&z, 9);
  Bytes idat;
  const Bytes row(width + 1, '\0');
  unsigned char out[65536];
  for (std::uint32_t y = 0; y <= rows; ++y) {
    const bool last = y == rows;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(row.data()));
    z.avail_in = last ? 0 : static_cast<uInt>(row.size());
    do {
      z.next_out = out;
      z.avail_out = sizeof out;
      deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
      idat.append(reinterpret_cast<char*>(out), sizeof out - z.avail_out);
    } while (z.avail_out == 0);
  }
  deflateEnd(&z);
  return Bytes("\x89PNG\r\n\x1A\n", 8) + png_chunk("IHDR", ihdr) + png_chunk("IDAT", idat) +
         png_chunk("IEND", "");
}

Bytes truncated(const Bytes& b) { return b.substr(0, b.size() / 2); }

// `b` with the bytes at `at` (counted from the found `marker`) replaced.
Bytes patched(Bytes b, const Bytes& marker, std::size_t at, const Bytes& with) {
  const std::size_t found = b.find(marker);
  if (found == Bytes::npos) throw std::runtime_error("no " + marker + " in the test picture");
  b.replace(found + at, with.size(), with);
  return b;
}

// A PNG whose IHDR says width x height (its CRC made right).
Bytes png_declaring(std::uint32_t width, std::uint32_t height) {
  Bytes b = encode_png(photo());
  const Bytes ihdr = u32be(width) + u32be(height) + b.substr(24, 5);
  return b.substr(0, 12) + "IHDR" + ihdr + u32be(png_crc("IHDR" + ihdr)) + b.substr(33);
}

Bytes be16(unsigned v) { return {static_cast<char>(v >> 8), static_cast<char>(v & 0xFF)}; }
Bytes le16(unsigned v) { return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }

// What velk3img says of a bad picture, after its name: all of it, or (when
// a library's own words follow) its start, up to and with ": ".
struct Said {
  std::string english, russian;
};

struct BadPicture {
  const char* title;
  std::function<Bytes()> make;
  Said said;
};
void PrintTo(const BadPicture& c, std::ostream* os) { *os << c.title; }

// Whether the first line of `output` is "velk3img: picture: " and `words`.
::testing::AssertionResult says(const std::string& output, const std::string& words) {
  const std::string line = output.substr(0, output.find('\n'));
  const std::string expected = "velk3img: picture: " + words;
  const bool start_only = words.ends_with(": ");
  if (start_only ? line.starts_with(expected) : line == expected) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << "said: " << line << "\nnot: " << expected << (start_only ? "..." : "");
}

class BadPictures : public ::testing::TestWithParam<BadPicture> {};

TEST_P(BadPictures, EndWithAMessageAndNoFileInLittleMemory) {
  const BadPicture& c = GetParam();
  ScratchFolder folder;
  folder.write("picture", c.make());
  const RunResult r = velk3img(folder, {"import", "picture"});
  EXPECT_EQ(r.status, 1) << r.error_output;
  EXPECT_TRUE(says(r.error_output, c.said.english));
  EXPECT_EQ(folder.files().size(), 1u) << "only the picture itself is there";
  EXPECT_LT(r.peak_memory_kib, kMemoryBoundKib);
  const RunResult ru = velk3img(folder, {"import", "picture"}, {{"LANG", "ru_RU.UTF-8"}});
  EXPECT_EQ(ru.status, 1) << ru.error_output;
  EXPECT_TRUE(says(ru.error_output, c.said.russian));
}

// A picture that declares `width` x `height`, beyond the bounds.
Said too_large(const std::string& width, const std::string& height) {
  return {"the picture says it is " + width + " x " + height +
              " pixels; velk3img takes at most 30000 pixels a side and 100 megapixels",
          "рисунок объявляет размер " + width + " x " + height +
              " точек; velk3img берёт не больше 30000 точек по стороне и 100 мегапикселей"};
}

const Said kDamagedPng{"the PNG data is damaged: ", "данные PNG повреждены: "};
const Said kDamagedJpeg{"the JPEG data is damaged: ", "данные JPEG повреждены: "};
const Said kNotAPicture{"not a picture velk3img reads (JPEG, PNG, GIF or WebP)",
                        "это не рисунок, который читает velk3img (JPEG, PNG, GIF или WebP)"};
const Said kWebpEndsEarly{"the WebP data is damaged: the file ends too early",
                          "данные WebP повреждены: файл кончается раньше времени"};

INSTANTIATE_TEST_SUITE_P(
    Import, BadPictures,
    ::testing::Values(
        BadPicture{"TruncatedPng", [] { return truncated(encode_png(photo())); }, kDamagedPng},
        BadPicture{"PngWithADamagedIdat",
                   [] { return patched(encode_png(photo()), "IDAT", 40, "\x55\x55\x55"); },
                   {"the PNG data is damaged: IDAT: ", "данные PNG повреждены: IDAT: "}},
        BadPicture{"PngEndingInItsHeader",
                   [] { return encode_png(photo()).substr(0, 20); },
                   {"the PNG data is damaged: the file ends too early",
                    "данные PNG повреждены: файл кончается раньше времени"}},
        BadPicture{"TruncatedInterlacedPng",
                   [] { return truncated(encode_png(photo(), {}, true)); }, kDamagedPng},
        BadPicture{"TruncatedJpeg",
                   [] { return truncated(encode_jpeg(photo())); },
                   {"the JPEG data is damaged: Premature end of JPEG file",
                    "данные JPEG повреждены: Premature end of JPEG file"}},
        BadPicture{"TruncatedProgressiveJpeg",
                   [] { return truncated(encode_jpeg(photo(), {}, 90, true)); }, kDamagedJpeg},
        BadPicture{"JpegWithADamagedHuffmanTable",
                   [] { return patched(encode_jpeg(photo()), "\xFF\xC4", 5, Bytes(16, '\xFF')); },
                   kDamagedJpeg},
        BadPicture{"TruncatedGif",
                   [] { return truncated(encode_gif(few_colours(photo()))); },
                   {"the GIF data is damaged: ", "данные GIF повреждены: "}},
        BadPicture{"GifWithoutAPicture",
                   [] {
                     // The screen and its colour table, then the end.
                     const Bytes gif = encode_gif(few_colours(photo()));
                     const std::size_t table = 3u << ((gif[10] & 7) + 1);
                     return gif.substr(0, 13 + table) + ";";
                   },
                   {"the GIF file holds no picture", "в файле GIF нет рисунка"}},
        BadPicture{"TruncatedWebp", [] { return truncated(encode_webp(photo())); }, kWebpEndsEarly},
        BadPicture{"TruncatedLossyWebp", [] { return truncated(encode_webp(photo(), {}, false)); },
                   kWebpEndsEarly},
        BadPicture{"Bmp",
                   [] { return Bytes("BM") + Bytes(60, '\0'); },
                   {"a BMP picture: velk3img reads JPEG, PNG, GIF and WebP; save it as PNG first",
                    "рисунок BMP: velk3img читает JPEG, PNG, GIF и WebP; сначала сохраните его "
                    "как PNG"}},
        BadPicture{"Text", [] { return Bytes("not a picture\n"); }, kNotAPicture},
        BadPicture{"Empty", [] { return Bytes(); }, kNotAPicture},
        // Bombs: small files that declare huge pictures.
        BadPicture{"PngOfTwoBillionPixelsASide",
                   [] { return png_declaring(0x7FFFFFFF, 0x7FFFFFFF); },
                   too_large("2147483647", "2147483647")},
        BadPicture{"PngOf400Megapixels", [] { return black_png(20000, 20000, 1); },
                   too_large("20000", "20000")},
        BadPicture{"PngWiderThan30000", [] { return png_declaring(30001, 10); },
                   too_large("30001", "10")},
        BadPicture{
            "JpegOf65500x65500",
            [] { return patched(encode_jpeg(photo()), "\xFF\xC0", 5, be16(65500) + be16(65500)); },
            too_large("65500", "65500")},
        BadPicture{
            "JpegOf65535x65535",
            [] { return patched(encode_jpeg(photo()), "\xFF\xC0", 5, be16(65535) + be16(65535)); },
            too_large("65535", "65535")},
        BadPicture{"GifScreenOf65535x65535",
                   [] {
                     return patched(encode_gif(few_colours(photo())), "GIF89a", 6,
                                    le16(65535) + le16(65535));
                   },
                   too_large("65535", "65535")},
        BadPicture{"GifPictureOf65535x65535OnASmallScreen",
                   [] {
                     return patched(encode_gif(few_colours(photo())), "\x2C\x00\x00\x00\x00", 5,
                                    le16(65535) + le16(65535));
                   },
                   too_large("65535", "65535")},
        BadPicture{"WebpOf16384x16384",
                   [] {
                     // The lossless header: 14 bits of width - 1, 14 of height - 1.
                     const std::uint32_t bits = 16383u | 16383u << 14;
                     return patched(
                         encode_webp(photo()), "VP8L", 9,
                         Bytes{static_cast<char>(bits), static_cast<char>(bits >> 8),
                               static_cast<char>(bits >> 16), static_cast<char>(bits >> 24)});
                   },
                   too_large("16384", "16384")}),
    [](const auto& info) { return std::string(info.param.title); });

struct GoodPicture {
  const char* title;
  std::function<Bytes()> make;
};
void PrintTo(const GoodPicture& c, std::ostream* os) { *os << c.title; }

class GoodPictures : public ::testing::TestWithParam<GoodPicture> {};

TEST_P(GoodPictures, ImportInLittleMemory) {
  const GoodPicture& c = GetParam();
  ScratchFolder folder;
  folder.write("picture", c.make());
  const RunResult r = velk3img(folder, {"import", "picture", "-n", "4"});
  EXPECT_EQ(r.status, 0) << r.error_output;
  EXPECT_EQ(folder.read("ris4.bin").size(), 38400u);
  EXPECT_TRUE(folder.exists("ris4.palette") && folder.exists("ris4.png"));
  EXPECT_LT(r.peak_memory_kib, kMemoryBoundKib);
}

INSTANTIATE_TEST_SUITE_P(
    Import, GoodPictures,
    ::testing::Values(GoodPicture{"Png", [] { return encode_png(photo()); }},
                      GoodPicture{"Jpeg",
                                  [] {
                                    return encode_jpeg(photo(), {6, {}}, 85);
                                  }},
                      GoodPicture{"Gif", [] { return encode_gif(few_colours(photo()), true); }},
                      GoodPicture{"LossyWebp", [] { return encode_webp(photo(), {}, false); }},
                      GoodPicture{"LosslessWebpWithAProfile",
                                  [] {
                                    return encode_webp(photo(), {3, icc_profile(kDisplayP3)});
                                  }},
                      // 100 megapixels of black in a 100 KB file: rows are shrunk as they come.
                      GoodPicture{"PngOf100Megapixels",
                                  [] { return black_png(10000, 10000, 10000); }}),
    [](const auto& info) { return std::string(info.param.title); });

// A light picture fitted on a 625-line set (--fit fit) keeps its bars pure
// black, palette word 0000 on every element of them, though nothing in the
// picture is dark: a pale pink to pale blue sky with a little grain, 16:9
// (bars above and below, 20 lines each) and 4:3 (bars left and right, 15
// and 16 elements).
Pixels pale_sky(int width, int height) {
  Pixels p{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4)};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int t = x * 40 / width, grain = (x * 7 + y * 13) % 5;
      std::uint8_t* q = p.at(x, y);
      q[0] = static_cast<std::uint8_t>(250 - t + grain);
      q[1] = static_cast<std::uint8_t>(222 + t / 2 + grain);
      q[2] = static_cast<std::uint8_t>(215 + t + grain), q[3] = 255;
    }
  }
  return p;
}

TEST(Import, TheBarsOfAFittedPictureArePureBlack) {
  const struct {
    const char* title;
    int width, height;
    int left, top, right, bottom;  // the picture's box on the screen, [left, right) x [top, bottom)
  } cases[] = {{"16:9", 640, 360, 0, 20, 320, 220}, {"4:3", 640, 480, 15, 0, 304, 240}};
  for (const auto& c : cases) {
    ScratchFolder folder;
    folder.write("sky.png", encode_png(pale_sky(c.width, c.height)));
    const RunResult r = velk3img(folder, {"import", "sky.png", "--fit", "fit", "--tv", "pal"});
    ASSERT_EQ(r.status, 0) << c.title << ": " << r.error_output;
    std::optional<img::Message> error;
    const auto palette = img::parse_palette(folder.read("ris1.palette"), &error);
    const Bytes bin = folder.read("ris1.bin");
    ASSERT_TRUE(palette.has_value()) << c.title;
    ASSERT_EQ(bin.size(), 38400U) << c.title;
    const Indices indices = unpack_picture(bin, TileOrder::rows);
    int bar_elements = 0, not_black = 0, lit = 0;
    for (int y = 0; y < screen_height; ++y) {
      for (int x = 0; x < screen_width; ++x) {
        const std::uint16_t word = (*palette)[indices[element_index(x, y)]];
        const bool bar = x < c.left || x >= c.right || y < c.top || y >= c.bottom;
        bar_elements += bar ? 1 : 0;
        not_black += bar && word != 0x0000 ? 1 : 0;
        lit += !bar && word != 0x0000 ? 1 : 0;
      }
    }
    EXPECT_EQ(bar_elements, c.width * 9 == c.height * 16 ? 2 * 20 * 320 : 31 * 240) << c.title;
    EXPECT_EQ(not_black, 0) << c.title << ": elements of the bars not palette word 0000";
    // The picture itself is light everywhere: not one black element in it,
    // so the box is where the bars end.
    EXPECT_EQ(lit, (c.right - c.left) * (c.bottom - c.top)) << c.title << ": black inside";
  }
}

}  // namespace
}  // namespace velk::test
