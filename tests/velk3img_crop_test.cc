// SPDX-License-Identifier: GPL-3.0-or-later
// velk3img import --crop end to end: a crop of the whole picture is the
// picture; a crop of a part gives the same bytes as a picture of that part
// alone, small or shrunk while it is decoded, turned upright or not; past
// the picture's edges the background shows; a crop that is no crop or out
// of bounds is refused in the user's language.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "support/picture_files.h"
#include "support/program_run.h"
#include "support/stored_orientation.h"

namespace velk::test {
namespace {

RunResult velk3img(const ScratchFolder& folder, const std::vector<std::string>& args,
                   const std::vector<std::pair<std::string, std::string>>& environment = {}) {
  return run_command(velk3img_command(VELK3IMG_PATH, args), folder.path(),
                     {.environment = environment}, program_speaks_cp866());
}

// A picture whose every pixel differs from its neighbours, so that a part
// one pixel off, or shrunk otherwise, shows in the bytes: gradients and
// stripes with x and y mixed in.
Pixels varied(int width, int height) {
  Pixels p{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4)};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::uint8_t* q = p.at(x, y);
      q[0] = static_cast<std::uint8_t>(x * 255 / width + (x ^ y) % 7);
      q[1] = static_cast<std::uint8_t>(y * 255 / height + (x * 3 + y) % 5);
      q[2] = static_cast<std::uint8_t>((x / 37 + y / 23) % 2 * 150 + (x + y) % 11);
      q[3] = 255;
    }
  }
  return p;
}

// The part of `p` from (x, y), width x height, with `outside` where it
// reaches past p's edges.
Pixels part_of(const Pixels& p, int x, int y, int width, int height,
               std::array<std::uint8_t, 3> outside = {0, 0, 0}) {
  Pixels out{width, height,
             std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4)};
  for (int j = 0; j < height; ++j) {
    for (int i = 0; i < width; ++i) {
      std::uint8_t* q = out.at(i, j);
      const int from_x = x + i, from_y = y + j;
      if (from_x >= 0 && from_y >= 0 && from_x < p.width && from_y < p.height) {
        std::copy_n(p.at(from_x, from_y), 4, q);
      } else {
        std::copy_n(outside.begin(), 3, q);
        q[3] = 255;
      }
    }
  }
  return out;
}

// What an import writes: the picture file, the palette file and the
// preview, one after the other.
Bytes imported(const ScratchFolder& folder, const std::string& picture,
               const std::vector<std::string>& options, std::string* report = nullptr) {
  std::vector<std::string> args = {"import", picture};
  args.insert(args.end(), options.begin(), options.end());
  const RunResult r = velk3img(folder, args);
  EXPECT_EQ(r.status, 0) << r.error_output;
  if (report != nullptr) *report = r.output;
  if (r.status != 0) return "(no import)";
  return folder.read("ris1.bin") + folder.read("ris1.palette") + folder.read("ris1.png");
}

std::string crop(int x, int y, int width, int height) {
  return std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(width) + "," +
         std::to_string(height);
}

// A crop of the whole picture changes nothing: the same decoding, the same
// part, in every format (and with libjpeg's and libwebp's own shrinking).
struct WholeCase {
  const char* name;
  Bytes (*encode)(const Pixels&);
  int width, height;
  std::vector<std::string> options;
};
void PrintTo(const WholeCase& c, std::ostream* os) { *os << c.name; }

class CropOfTheWholePicture : public ::testing::TestWithParam<WholeCase> {};

TEST_P(CropOfTheWholePicture, IsThePicture) {
  const WholeCase& c = GetParam();
  ScratchFolder folder;
  folder.write("p", c.encode(varied(c.width, c.height)));
  const Bytes plain = imported(folder, "p", c.options);
  std::vector<std::string> cropped = c.options;
  cropped.insert(cropped.end(), {"--crop", crop(0, 0, c.width, c.height)});
  EXPECT_TRUE(imported(folder, "p", cropped) == plain);
}

Bytes png(const Pixels& p) { return encode_png(p); }
Bytes jpeg(const Pixels& p) { return encode_jpeg(p, {}, 90); }
Bytes webp(const Pixels& p) { return encode_webp(p); }
Bytes gif(const Pixels& p) { return encode_gif(p); }

INSTANTIATE_TEST_SUITE_P(
    Formats, CropOfTheWholePicture,
    ::testing::Values(WholeCase{"SmallPng", png, 640, 400, {}},
                      // Shrunk 12 times: libjpeg's 8.
                      WholeCase{"LargeJpeg", jpeg, 4000, 3000, {}},
                      WholeCase{"LargeJpegFilled", jpeg, 3000, 1000, {"--fit", "fill"}},
                      WholeCase{"LargePngStretched", png, 2000, 1300, {"--fit", "stretch"}},
                      WholeCase{"LosslessWebp", webp, 1280, 1000, {}},
                      WholeCase{"Gif", gif, 700, 500, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// A crop of a part gives the bytes of a picture of that part alone, where
// the crop's edges lie on the edges of the pixels its picture is decoded
// into (a shrink factor that divides them): then the part is cut exactly.
struct PartCase {
  const char* name;
  int width, height;  // the upright picture
  int orientation;    // the EXIF orientation it is stored with
  int x, y, part_width, part_height;
  std::vector<std::string> options;
  // The width and height of the picture it gives the bytes of, from the
  // same corner, when the crop's edges move out to the pixels' (0: its own).
  int alone_width = 0, alone_height = 0;
};
void PrintTo(const PartCase& c, std::ostream* os) { *os << c.name; }

class CropOfAPart : public ::testing::TestWithParam<PartCase> {};

TEST_P(CropOfAPart, IsThatPartAsAPicture) {
  const PartCase& c = GetParam();
  ScratchFolder folder;
  const Pixels upright = varied(c.width, c.height);
  folder.write("whole.png", encode_png(stored_for(upright, c.orientation), {c.orientation, {}}));
  folder.write("part.png",
               encode_png(part_of(upright, c.x, c.y, c.alone_width ? c.alone_width : c.part_width,
                                  c.alone_height ? c.alone_height : c.part_height)));
  const Bytes alone = imported(folder, "part.png", c.options);
  std::vector<std::string> cropped = c.options;
  cropped.insert(cropped.end(), {"--crop", crop(c.x, c.y, c.part_width, c.part_height)});
  EXPECT_TRUE(imported(folder, "whole.png", cropped) == alone);
}

INSTANTIATE_TEST_SUITE_P(
    Parts, CropOfAPart,
    ::testing::Values(
        // No shrinking: any part.
        PartCase{"SmallPicture", 640, 400, 1, 101, 53, 300, 200, {}},
        PartCase{"SmallPictureFilled", 640, 400, 1, 17, 3, 400, 100, {"--fit", "fill"}},
        PartCase{"SmallPictureStretched", 640, 400, 1, 0, 150, 640, 250, {"--fit", "stretch"}},
        // The whole picture would be shrunk 12 times, its centre only 5.
        PartCase{"CentreOfALargePicture", 4000, 3000, 1, 1200, 900, 1600, 1200, {}},
        // 1000 x 750 is shrunk 3 times; the right edge, 2500, falls inside
        // a pixel of 2499 to 2501, so the part takes it whole: 1002 across.
        PartCase{"EdgeInsideAPixelMovesOut", 4000, 3000, 1, 1500, 1125, 1000, 750, {}, 1002, 750},
        // Filled, the width decides: 2.
        PartCase{
            "TallPartOfALargePictureFilled", 4000, 3000, 1, 1000, 0, 700, 3000, {"--fit", "fill"}},
        // Upright 2000 x 1501 shrunk 3 times: where a turn mirrors a
        // direction, the stored picture's smaller blocks stand first, and
        // the pixels' edges lie 1 (across) or 2 (down) before multiples of 3.
        PartCase{"TurnedAQuarterClockwise", 2000, 1501, 6, 500, 300, 999, 750, {}},
        PartCase{"TurnedHalfRound", 2000, 1501, 3, 500, 301, 999, 750, {}},
        PartCase{"TurnedAQuarterAnticlockwise", 2000, 1501, 8, 501, 301, 999, 750, {}},
        PartCase{"MirroredAlongTheMainDiagonal", 2000, 1501, 5, 501, 300, 999, 750, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Past the picture's edges the background shows, opaque (no transparent
// parts to tell of): black, or --background's colour.
struct EdgeCase {
  const char* name;
  int x, y, width, height;
  std::array<std::uint8_t, 3> outside;
  std::vector<std::string> options;
};
void PrintTo(const EdgeCase& c, std::ostream* os) { *os << c.name; }

class CropPastTheEdges : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(CropPastTheEdges, ShowsTheBackground) {
  const EdgeCase& c = GetParam();
  ScratchFolder folder;
  const Pixels picture = varied(640, 400);
  folder.write("p.png", encode_png(picture));
  folder.write("framed.png", encode_png(part_of(picture, c.x, c.y, c.width, c.height, c.outside)));
  const Bytes alone = imported(folder, "framed.png", c.options);
  std::vector<std::string> cropped = c.options;
  // A negative corner as the word after --crop.
  cropped.insert(cropped.end(), {"--crop", crop(c.x, c.y, c.width, c.height)});
  std::string report;
  EXPECT_TRUE(imported(folder, "p.png", cropped, &report) == alone);
  EXPECT_EQ(report.find("transparent"), std::string::npos) << report;
}

INSTANTIATE_TEST_SUITE_P(
    Borders, CropPastTheEdges,
    ::testing::Values(
        // Zoomed out, shrunk twice: 100 and 50 are whole pixels of it.
        EdgeCase{"AllRoundInBlack", -100, -50, 840, 500, {0, 0, 0}, {}},
        EdgeCase{"AllRoundInTheBackground",
                 -100,
                 -50,
                 840,
                 500,
                 {0x33, 0x66, 0xcc},
                 {"--background", "3366cc"}},
        EdgeCase{"PastTheBottomRightFilled",
                 400,
                 300,
                 320,
                 240,
                 {0xff, 0xff, 0xff},
                 {"--background", "ffffff", "--fit", "fill"}},
        EdgeCase{"WhollyOutside", 700, -300, 320, 240, {0xff, 0, 0}, {"--background", "ff0000"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A crop that is no crop, or out of bounds: a usage error, in the user's
// language, and no file written.
struct Refusal {
  const char* name;
  std::string crop;
  std::string english, russian;
};
void PrintTo(const Refusal& c, std::ostream* os) { *os << c.name; }

class CropRefused : public ::testing::TestWithParam<Refusal> {};

const std::string kNotFourNumbers =
    "--crop takes four whole numbers separated by commas, X,Y,W,H (such as 100,50,640,480), not ";
const std::string kNotFourNumbersRu =
    "--crop принимает четыре целых числа через запятую, X,Y,W,H (например, 100,50,640,480), а "
    "не ";
const std::string kOutOfBounds =
    "--crop takes a width and height W,H of 1 to 60000 pixels and a corner X,Y within ±60000, "
    "not ";
const std::string kOutOfBoundsRu =
    "--crop принимает ширину и высоту W,H от 1 до 60000 точек и угол X,Y в пределах ±60000, а "
    "не ";

TEST_P(CropRefused, AsAUsageError) {
  const Refusal& c = GetParam();
  for (const bool russian : {false, true}) {
    ScratchFolder folder;
    folder.write("p.png", encode_png(varied(64, 48)));
    const RunResult r =
        velk3img(folder, {"import", "p.png", "--crop=" + c.crop},
                 russian ? std::vector<std::pair<std::string, std::string>>{{"LANG", "ru_RU.UTF-8"}}
                         : std::vector<std::pair<std::string, std::string>>{});
    EXPECT_EQ(r.status, 2);
    const std::string expected =
        "velk3img: " + (russian ? c.russian : c.english) + "\"" + c.crop + "\"\n" +
        (russian ? "Подробнее: --help.\n" : "Run with --help for more information.\n");
    // Through code page 866 a dash comes out as ?.
    EXPECT_EQ(r.error_output,
              program_speaks_cp866() ? from_cp866(to_cp866(expected, '?')) : expected);
    EXPECT_FALSE(folder.exists("ris1.bin"));
    EXPECT_FALSE(folder.exists("ris1.png"));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Crops, CropRefused,
    ::testing::Values(Refusal{"ThreeNumbers", "10,10,320", kNotFourNumbers, kNotFourNumbersRu},
                      Refusal{"FiveNumbers", "10,10,320,240,1", kNotFourNumbers, kNotFourNumbersRu},
                      Refusal{"AnEmptyNumber", "10,,320,240", kNotFourNumbers, kNotFourNumbersRu},
                      Refusal{"AFraction", "10,10,320.5,240", kNotFourNumbers, kNotFourNumbersRu},
                      Refusal{"Spaces", "10, 10, 320, 240", kNotFourNumbers, kNotFourNumbersRu},
                      Refusal{"Words", "left,top,320,240", kNotFourNumbers, kNotFourNumbersRu},
                      Refusal{"AMinusAlone", "-,10,320,240", kNotFourNumbers, kNotFourNumbersRu},
                      Refusal{"NoWidth", "10,10,0,240", kOutOfBounds, kOutOfBoundsRu},
                      Refusal{"NoHeight", "10,10,320,0", kOutOfBounds, kOutOfBoundsRu},
                      Refusal{"ANegativeSize", "10,10,-320,240", kOutOfBounds, kOutOfBoundsRu},
                      Refusal{"TooWide", "0,0,60001,240", kOutOfBounds, kOutOfBoundsRu},
                      Refusal{"TooFarLeft", "-60001,0,320,240", kOutOfBounds, kOutOfBoundsRu},
                      Refusal{"TooFarDown", "0,60001,320,240", kOutOfBounds, kOutOfBoundsRu},
                      Refusal{"BeyondAnyInteger", "0,0,320,99999999999999999999999", kOutOfBounds,
                              kOutOfBoundsRu}),
    [](const auto& info) { return std::string(info.param.name); });

// The bounds themselves are taken: a picture of 64 x 48 in a frame of
// 60000, far from it.
TEST(CropBounds, AreTaken) {
  ScratchFolder folder;
  folder.write("p.png", encode_png(varied(64, 48)));
  for (const char* bounds : {"-60000,-60000,60000,60000", "60000,60000,1,1"}) {
    const RunResult r = velk3img(folder, {"import", "p.png", "--crop", bounds});
    EXPECT_EQ(r.status, 0) << bounds << ": " << r.error_output;
    EXPECT_EQ(folder.read("ris1.bin").size(), 38400u);
  }
}

}  // namespace
}  // namespace velk::test
