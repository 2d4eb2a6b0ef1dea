// SPDX-License-Identifier: GPL-3.0-or-later
// velk3img end to end: a picture imported, typed into velk3ris through a
// pipe, and extracted again comes back the same; previews agree pixel for
// pixel; every error ends with status 1 (2 for usage) and no output file.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <stb_image_write.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "firmware/picture_format.h"
#include "md_colour.h"
#include "palette_file.h"
#include "support/board.h"
#include "support/program_run.h"
#include "support/pty_session.h"

namespace velk::test {
namespace {

namespace fs = std::filesystem;

// The scratch folder is the program's working directory, so the tests name files by bare relative
// names such as "photo.png", and the outputs appear in the same folder unless -o says otherwise.
// The environment pairs pick the message language; with none given the tests expect English.
RunResult velk3img(const ScratchFolder& folder, const std::vector<std::string>& args,
                   const std::vector<std::pair<std::string, std::string>>& environment = {}) {
  return run_command(velk3img_command(VELK3IMG_PATH, args), folder.path(),
                     {.environment = environment}, program_speaks_cp866());
}

// Only LANG is set, the last of the three locale variables to be looked at, so this gives Russian
// as long as neither LC_ALL nor LC_MESSAGES is set; the Language test shows LC_ALL=C winning over
// it.
const std::vector<std::pair<std::string, std::string>> kRussian = {{"LANG", "ru_RU.UTF-8"}};

// A photograph-like test image: gradients, a disc and stripes, 640 x 400.
Bytes source_png(int disc_x = 400) {
  // The shape is 16:10, not the 4:3 of the screen. The pixels depend on nothing but disc_x, so a
  // test may call the function again later and compare the bytes with what it wrote before.
  const int w = 640, h = 400;
  std::vector<unsigned char> rgb(static_cast<std::size_t>(w * h * 3));
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      unsigned char* p = &rgb[static_cast<std::size_t>((y * w + x) * 3)];
      const int dx = x - disc_x, dy = y - 180;
      // A disc of radius 90 around (disc_x, 180). Comparing squares avoids a root, and the largest
      // values, about 640 x 640, stay far inside an int.
      const bool disc = dx * dx + dy * dy < 90 * 90;
      // Outside the disc red grows from left to right: x = 320 gives 320 * 255 / 640 = 127 and the
      // last column, 639, gives 254. Green does the same from top to bottom. The many shades force
      // import to choose a palette and round colours, which a flat picture would not.
      p[0] = static_cast<unsigned char>(disc ? 230 : x * 255 / w);
      p[1] = static_cast<unsigned char>(disc ? 200 : y * 255 / h);
      // Blue ignores the disc and changes every 40 columns: columns 0 to 39 hold 160, 40 to 79
      // hold 40, and so on. The stripes give sharp vertical edges beside the smooth gradients.
      p[2] = static_cast<unsigned char>((x / 40) % 2 ? 40 : 160);
    }
  }
  Bytes png;
  // The writer takes a plain function pointer, so the lambda captures nothing and gets the string
  // through the context argument. It appends, so the result is right whether the bytes come in one
  // piece or several. The last argument is the length of a row in bytes, w * 3, as the rows lie
  // without padding.
  stbi_write_png_to_func(
      [](void* out, void* data, int size) {
        static_cast<Bytes*>(out)->append(static_cast<const char*>(data),
                                         static_cast<std::size_t>(size));
      },
      &png, w, h, 3, rgb.data(), w * 3);
  return png;
}

// The RGB pixels of a PNG file.
std::vector<unsigned char> pixels(const Bytes& png) {
  // The 3 at the end of the call asks for RGB whatever the file holds, so n, the file's own
  // channel count, is not used and the result has three bytes a pixel even for a PNG with alpha.
  int w = 0, h = 0, n = 0;
  unsigned char* data = stbi_load_from_memory(reinterpret_cast<const unsigned char*>(png.data()),
                                              static_cast<int>(png.size()), &w, &h, &n, 3);
  if (data == nullptr) {
    // Two pictures that cannot be read must never compare equal.
    ADD_FAILURE() << "a PNG that cannot be read (" << png.size() << " bytes)";
    return {};
  }
  // The pixels are copied out before the decoder's buffer is released, because that buffer belongs
  // to stb_image and must go back through stbi_image_free.
  std::vector<unsigned char> out(data, data + static_cast<std::size_t>(w * h * 3));
  stbi_image_free(data);
  // These tests compare only pictures of the screen's size, and lit_box indexes its input as 320 x
  // 240. The checks are not fatal: a picture of another size is reported and its pixels still go
  // back to the caller.
  EXPECT_EQ(w, 320);
  EXPECT_EQ(h, 240);
  return out;
}

// One board with the pictures to put on it. The layout is pointed to, not owned, so it must
// outlive the test run; both instances point to named board layouts.
struct RoundTrip {
  const char* title;
  const SlotPositions* layout;
  // The numbers passed to -n. The palettes are typed into velk3ris in the order of this list, so
  // it has to follow the order in which the dialogue asks for them; both instances list them
  // ascending.
  std::vector<int> pictures;
};
// GoogleTest finds this overload by the argument's type and prints the title when a case fails,
// instead of a dump of the struct's bytes.
void PrintTo(const RoundTrip& c, std::ostream* os) { *os << c.title; }

class ImportTypeExtract : public ::testing::TestWithParam<RoundTrip> {};

// The whole circle: import makes risN.bin and risN.palette, velk3ris reads them with the palettes
// typed on its standard input, and extract takes them back out of what velk3ris wrote. The files
// must match byte for byte, so a disagreement between the two programs on tile order, offsets or
// palette form shows up here.
TEST_P(ImportTypeExtract, GivesBackTheSamePictureAndPalette) {
  const RoundTrip& c = GetParam();
  Board board(*c.layout, {});
  const ScratchFolder& folder = board.folder();
  folder.write("photo.png", source_png());
  // The instance with picture 1 needs this letter as the answer to a question that velk3ris asks
  // only when picture 1 is there. The instance with pictures 2 and 5 is sent it too, so that both
  // can share one way of building the keys.
  std::string keys = "y";  // refused harmlessly where no question is asked
  for (int k : c.pictures) {
    const RunResult r = velk3img(folder, {"import", "photo.png", "-n", std::to_string(k)});
    // Fatal, because the next lines read the files this import should have made, and the typed
    // keys would be wrong without them.
    ASSERT_EQ(r.status, 0) << r.error_output;
    // The group names are Russian although no locale is set here: they are the names velk3ris's
    // own dialogue uses, so that the user can match each value to its question.
    EXPECT_NE(r.output.find("Группа 16 = "), std::string::npos);
    // A palette file is typed exactly as it stands: each of its 16 lines is one word with the
    // newline that enters it.
    keys += folder.read("ris" + std::to_string(k) + ".palette");
  }

  const RunResult run = run_velk3ris(folder.path(), {.input = keys});
  ASSERT_EQ(run.status, 0) << run.output;

  // Extract wants the folder of -o to be there already. Separate folders also keep it away from
  // the imported ris files in the working folder, which it would refuse to replace without
  // --force, and which are needed below for the comparison.
  fs::create_directory(folder / "from-rom");
  fs::create_directory(folder / "from-chips");
  // Two ways into the same firmware: the joined velk3.bin, and one chip image, for which extract
  // finds the partner by its name. Both first members are made std::string so that the two pairs
  // have one type; otherwise the braced list could not be deduced.
  for (const auto& [source, into] : {std::pair{std::string("velk3.bin"), "from-rom"},
                                     std::pair{std::string(c.layout->ds2_new), "from-chips"}}) {
    const RunResult extracted = velk3img(folder, {"extract", source, "-o", into});
    ASSERT_EQ(extracted.status, 0) << "extract " << source << ": " << extracted.error_output;
  }
  for (int k : c.pictures) {
    const std::string stem = "ris" + std::to_string(k);
    for (const char* dir : {"from-rom/", "from-chips/"}) {
      // The picture is binary, so it is compared inside EXPECT_TRUE, and a failure prints only the
      // name; EXPECT_EQ would print tens of thousands of bytes. The palette below is short text,
      // where seeing both values helps.
      EXPECT_TRUE(folder.read(dir + stem + ".bin") == folder.read(stem + ".bin")) << dir << stem;
      EXPECT_EQ(folder.read(dir + stem + ".palette"), folder.read(stem + ".palette"));
    }
    // Here show reads the picture and its palette out of the finished firmware and not from the
    // ris files, so its drawing checks what velk3ris put into velk3.bin.
    const RunResult shown =
        velk3img(folder, {"show", "velk3.bin", "-n", std::to_string(k), "-o", stem + "-shown.png"});
    ASSERT_EQ(shown.status, 0) << shown.error_output;
    // Decoded pixels are compared, so this holds whether or not the two PNG files are encoded
    // alike.
    EXPECT_TRUE(pixels(folder.read(stem + "-shown.png")) == pixels(folder.read(stem + ".png")))
        << "show of velk3.bin differs from the import preview";
  }
}

// The titles become parts of the test names, so each must be unique and made of letters, digits
// and underscores only. One instance checks two pictures with a gap between their numbers, the
// other a board that holds picture 1 alone.
INSTANTIATE_TEST_SUITE_P(BothBoards, ImportTypeExtract,
                         ::testing::Values(RoundTrip{"At29c010Pictures2And5", &kAt29c010, {2, 5}},
                                           RoundTrip{"At29c512", &kAt29c512, {1}}),
                         [](const auto& info) { return std::string(info.param.title); });

// A picture already in console colours comes back exactly, in either tile order.
TEST(Import, APictureInConsoleColoursComesBackExactly) {
  // The empty string stands for the default order, by rows, and adds no option to the command
  // line; below, *order is its first character, so it is false exactly for that case.
  for (const char* order : {"", "--column-order"}) {
    ScratchFolder folder;
    Indices indices(320 * 240);
    for (std::size_t i = 0; i < indices.size(); ++i) {
      const int x = static_cast<int>(i % 320), y = static_cast<int>(i / 320);
      // Cells of 20 x 30 elements. At x = 45, y = 65 the value is (2 + 2 * 3) % 16 = 8. A row has
      // 16 cells with 16 successive values modulo 16, so each row uses every palette entry once,
      // and the shift of 3 from one row of cells to the next makes a mix-up of tiles visible.
      indices[i] = static_cast<std::uint8_t>((x / 20 + (y / 30) * 3) % 16);
    }
    PaletteWords palette{};
    for (int k = 0; k < 16; ++k) {
      // Three 3-bit levels, each shifted past the lowest bit of its hexadecimal digit, which the
      // console ignores. For k = 10: 2 << 9 | 5 << 5 | 5 << 1 = 0x04AA. The words k and k + 8
      // share the upper two levels but differ by 4 in the last one, so all 16 are different and
      // none can be merged with another.
      palette[k] = static_cast<std::uint16_t>((k % 8) << 9 | (7 - k % 8) << 5 | (k / 2) << 1);
    }
    const TileOrder tiles = *order ? TileOrder::columns : TileOrder::rows;
    // show is given no --palette below, so it takes card.palette, the file with the picture's name
    // and the other ending.
    folder.write("card.bin", pack_picture(indices, tiles));
    folder.write("card.palette", img::format_palette(palette));
    std::vector<std::string> show = {"show", "card.bin", "-o", "card.png"};
    // This 320 x 240 picture is expected back element for element without --fit or --tv, unlike
    // the 640 x 480 one in AFourByThreePictureHasTheBarsOfItsSet, which gets bars by default.
    // Dithering is off so that no element may move to a neighbouring colour.
    std::vector<std::string> import = {"import", "card.png", "-n", "3", "--no-dither"};
    if (*order) {
      // The option must go to both commands: a picture file is 320 x 240 elements at half a byte,
      // exactly 38400 bytes, which leaves no room to record the tile order in it.
      show.push_back(order);
      import.push_back(order);
    }
    ASSERT_EQ(velk3img(folder, show).status, 0);
    ASSERT_EQ(velk3img(folder, import).status, 0);
    EXPECT_TRUE(pixels(folder.read("ris3.png")) == pixels(folder.read("card.png")));
    // ris3.png is import's own preview; drawing ris3.bin again checks the packed picture and the
    // palette file themselves. The palette may come back in another order, so the pixels are
    // compared and not the files.
    std::vector<std::string> reshow = {"show", "ris3.bin", "-o", "again.png"};
    if (*order) reshow.push_back(order);
    ASSERT_EQ(velk3img(folder, reshow).status, 0);
    EXPECT_TRUE(pixels(folder.read("again.png")) == pixels(folder.read("card.png")));
  }
}

// File names in Cyrillic letters, of pictures, folders and outputs, work
// everywhere. (They reach the program in UTF-8: Wine, too, takes its
// command line in the locale's character set.)
TEST(FileNames, InCyrillicLetters) {
  ScratchFolder folder;
  // The C locale with UTF-8 gives the program the character set of the names while its messages
  // stay English, as the last check of this test expects.
  const std::vector<std::pair<std::string, std::string>> utf8 = {{"LC_ALL", "C.UTF-8"}};
  folder.write("Фото дачи.png", source_png());
  fs::create_directory(folder / "Рисунки");
  fs::create_directory(folder / "Прошивка");
  // chip_image gives the same bytes for the same arguments, so the test can make the images again
  // below to work out what extract should write. The second argument makes the images of the two
  // chips differ, which shows if they were swapped.
  folder.write("Прошивка/G512DS1.bin", chip_image(53788, 1));
  folder.write("Прошивка/G512DS2.bin", chip_image(53788, 2));

  const RunResult import = velk3img(folder, {"import", "Фото дачи.png", "-o", "Рисунки"}, utf8);
  ASSERT_EQ(import.status, 0) << import.error_output;
  EXPECT_EQ(folder.read("Рисунки/ris1.bin").size(), 38400u);
  // The copy has a name that show would not find from ris1.bin by itself, so the palette really
  // has to come through --palette.
  fs::copy_file(folder / "Рисунки/ris1.palette", folder / "Палитра.palette");
  const RunResult show = velk3img(
      folder, {"show", "Рисунки/ris1.bin", "--palette", "Палитра.palette", "-o", "Вид.png"}, utf8);
  ASSERT_EQ(show.status, 0) << show.error_output;
  // Without --tv, show writes the picture element for element, so the whole PNG file equals the
  // preview that import wrote, not only its pixels.
  EXPECT_TRUE(folder.read("Вид.png") == folder.read("Рисунки/ris1.png"));

  // The output folder is the one that holds the chip images. It has no ris files yet, so no
  // --force is needed, and the partner G512DS2.bin is found beside the named image under its
  // Cyrillic folder.
  const RunResult extract =
      velk3img(folder, {"extract", "Прошивка/G512DS1.bin", "-o", "Прошивка"}, utf8);
  ASSERT_EQ(extract.status, 0) << extract.error_output;
  // Picture 1 of this board lies at offset 33468 in both images, 19200 bytes in each, which
  // together make the 38400 bytes of a picture file. The chips hold alternate bytes, and the
  // second chip's part is passed first; swapping the two would exchange the neighbours in every
  // pair.
  EXPECT_TRUE(folder.read("Прошивка/ris1.bin") ==
              interleave(chip_image(53788, 2).substr(33468, 19200),
                         chip_image(53788, 1).substr(33468, 19200)));
  // The made-up chip images hold no palette the console takes: the imported one.
  fs::copy_file(folder / "Палитра.palette", folder / "Прошивка/ris1.palette",
                fs::copy_options::overwrite_existing);
  const RunResult keys = velk3img(folder, {"keys", "Прошивка"}, utf8);
  EXPECT_EQ(keys.status, 0) << keys.error_output;
  // The folder holds picture 1, so the answer to its question comes before the palette.
  EXPECT_EQ(keys.output, "y" + folder.read("Прошивка/ris1.palette"));
  const RunResult missing = velk3img(folder, {"import", "Нет такого.jpg"}, utf8);
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.error_output, "velk3img: Нет такого.jpg: no such file\n");
}

TEST(Show, TerminalHalfBlocks) {
  ScratchFolder folder;
  // Each byte packs two elements, the left one in the high four bits: 0x12 is value 1 followed by
  // value 2, so the screen is made of one-element vertical stripes.
  folder.write("ris1.bin", Bytes(38400, '\x12'));
  // The first three words are black, full red (0x000E) and full blue (0x0E00); the remaining
  // thirteen are zero from the initialisation. The picture uses only words 1 and 2.
  folder.write("ris1.palette", img::format_palette(PaletteWords{0x0000, 0x000E, 0x0E00}));
  // 40 columns of 320 are 8 elements a character; a half block is square,
  // so the screen, 320 x 1.109 : 240 on a 625-line set, takes
  // 40 / 1.48 / 2 = 13.5 lines there, 16.4 on a 525-line set (32/35), 15
  // with square elements.
  const struct {
    std::vector<std::string> tv;
    std::size_t lines;
  } cases[] = {{{}, 13}, {{"--tv", "pal"}, 13}, {{"--tv", "ntsc"}, 16}, {{"--tv", "square"}, 15}};
  // The expected counts are the computed ones rounded down: 13.5 gives 13 and 16.4 gives 16. With
  // no --tv the result is that of pal, the default.
  for (const auto& c : cases) {
    std::vector<std::string> args = {"show", "ris1.bin", "--terminal", "--width", "40"};
    args.insert(args.end(), c.tv.begin(), c.tv.end());
    const RunResult r = velk3img(folder, args);
    ASSERT_EQ(r.status, 0) << r.error_output;
    std::size_t lines = 0, blocks = 0;
    // The upper half block takes three bytes in UTF-8, so the search moves on by 3 after each hit.
    for (std::size_t at = 0; (at = r.output.find("\u2580", at)) != std::string::npos; at += 3)
      ++blocks;
    // Adding the comparison counts the newlines; the check therefore also needs a newline after
    // the last line of blocks.
    for (char ch : r.output) lines += ch == '\n';
    EXPECT_EQ(lines, c.lines) << args.back();
    EXPECT_EQ(blocks, c.lines * 40u) << args.back();
    // The two escape sequences set a 24-bit foreground and background, the upper and the lower
    // half of the character. One character spans 8 elements, half of them red and half blue; pure
    // red means that one element is taken for it and that the colours are not averaged.
    EXPECT_NE(r.output.find("\x1b[38;2;255;0;0m\x1b[48;2;255;0;0m"), std::string::npos)
        << "element value 1 (the left one of byte 0x12) is palette word 1, red";
  }
}

// Several pictures in one command take the numbers from -n on; the keys
// of the folder, piped into velk3ris, put each with its palette into the
// chip images.
// The box of the elements of a 320 x 240 preview brighter than mid-grey:
// left, top, width, height.
std::vector<int> lit_box(const std::vector<unsigned char>& rgb) {
  // The box starts inside out, so the first lit element sets all four sides. A picture with no lit
  // element gives 320, 240, -320, -240, which equals none of the expected boxes.
  int left = 320, top = 240, right = 0, bottom = 0;
  for (int y = 0; y < 240; ++y) {
    for (int x = 0; x < 320; ++x) {
      const unsigned char* p = &rgb[static_cast<std::size_t>((y * 320 + x) * 3)];
      // Comparing the sum with 3 * 128 is the mean of the three channels against 128 without a
      // division: white has 765 and stays, black has 0 and is skipped.
      if (p[0] + p[1] + p[2] < 3 * 128) continue;
      // right and bottom are one past the last lit element, so the subtractions at the end give
      // the width and height directly. Lit from 15 to 303, right is 304 and the width 304 - 15 =
      // 289.
      left = std::min(left, x), right = std::max(right, x + 1);
      top = std::min(top, y), bottom = std::max(bottom, y + 1);
    }
  }
  return {left, top, right - left, bottom - top};
}

// A white 4:3 picture keeps its shape on the set it is imported for: on a
// 625-line set, whose 320 elements are 1.48 times as wide as its 240 lines,
// 289 elements wide between bars of 15 and 16; on a 525-line set (1.22),
// the whole width and 219 lines between bars of 10 and 11; with square
// elements, the whole screen. The preview risN.png stays the 320 x 240.
TEST(Import, AFourByThreePictureHasTheBarsOfItsSet) {
  ScratchFolder folder;
  const int w = 640, h = 480;
  // Pure white up to the edges, so the border between the picture and its black bars is sharp and
  // lit_box measures the fitted size without a doubtful row or column.
  const std::vector<unsigned char> white(static_cast<std::size_t>(w * h * 3), 255);
  Bytes png;
  stbi_write_png_to_func(
      [](void* out, void* data, int size) {
        static_cast<Bytes*>(out)->append(static_cast<const char*>(data),
                                         static_cast<std::size_t>(size));
      },
      &png, w, h, 3, white.data(), w * 3);
  folder.write("white.png", png);
  // How the numbers come out: on pal 320 * (4/3) / 1.48 is about 289, and the 31 elements left
  // over split into 15 on the left and 16 on the right. On ntsc 240 * 1.22 / (4/3) is about 219,
  // which leaves 21 lines, 10 above and 11 below. The odd one goes to the right or the bottom.
  const struct {
    std::vector<std::string> tv;
    std::vector<int> box;
  } cases[] = {{{}, {15, 0, 289, 240}},
               {{"--tv", "pal"}, {15, 0, 289, 240}},
               {{"--tv", "ntsc"}, {0, 10, 320, 219}},
               {{"--tv", "square"}, {0, 0, 320, 240}}};
  for (const auto& c : cases) {
    std::vector<std::string> args = {"import", "white.png"};
    args.insert(args.end(), c.tv.begin(), c.tv.end());
    const RunResult r = velk3img(folder, args);
    ASSERT_EQ(r.status, 0) << r.error_output;
    // pixels also checks that the preview is 320 x 240 for each set; the shape of the set changes
    // the bars, not the size of the file. For the default case args.back() is the picture's name,
    // for the others the set.
    EXPECT_EQ(lit_box(pixels(folder.read("ris1.png"))), c.box) << args.back();
  }
}

// show --tv draws the picture as the set shows it, 480 lines of the set's
// own width; without it, -o writes the picture element for element, the
// very PNG file import wrote of it.
TEST(Show, InTheShapeOfTheSet) {
  ScratchFolder folder;
  folder.write("photo.png", source_png());
  ASSERT_EQ(velk3img(folder, {"import", "photo.png"}).status, 0);
  // 480 lines are twice the 240 of the screen, so the width is 640 times the width of one element:
  // 640 * 1.109 is about 710 on a 625-line set, 640 * 32 / 35 about 585 on a 525-line set, and 640
  // with square elements.
  const struct {
    const char* tv;
    int width;
  } cases[] = {{"pal", 710}, {"ntsc", 585}, {"square", 640}};
  for (const auto& c : cases) {
    const RunResult r = velk3img(folder, {"show", "ris1.bin", "-o", "tv.png", "--tv", c.tv});
    ASSERT_EQ(r.status, 0) << r.error_output;
    const Bytes written = folder.read("tv.png");
    int w = 0, h = 0, n = 0;
    // Only the header of the PNG is read, since the size is the point here. The call returns 1 on
    // success; the check is fatal because w and h mean nothing otherwise.
    ASSERT_EQ(stbi_info_from_memory(reinterpret_cast<const unsigned char*>(written.data()),
                                    static_cast<int>(written.size()), &w, &h, &n),
              1)
        << c.tv;
    EXPECT_EQ(w, c.width) << c.tv;
    EXPECT_EQ(h, 480) << c.tv;
  }
  ASSERT_EQ(velk3img(folder, {"show", "ris1.bin", "-o", "as-it-is.png"}).status, 0);
  EXPECT_TRUE(folder.read("as-it-is.png") == folder.read("ris1.png"));
}

TEST(Import, SeveralPicturesThenTheKeysIntoVelk3ris) {
  Board board(kAt29c010, {});
  const ScratchFolder& folder = board.folder();
  folder.write("a.png", source_png());
  // The disc sits elsewhere than in a.png, so the two pictures differ, and files written under
  // each other's number would not pass the comparison at the end.
  folder.write("b.png", source_png(150));
  const RunResult made = velk3img(folder, {"import", "a.png", "b.png", "-n", "3"});
  ASSERT_EQ(made.status, 0) << made.error_output;
  // With more than one picture, each report starts with the name of the picture it belongs to;
  // with a single one the name is left out, as the Reports test shows.
  EXPECT_NE(made.output.find("a.png: Wrote ris3.bin, ris3.palette and ris3.png."),
            std::string::npos);
  EXPECT_NE(made.output.find("b.png: Wrote ris4.bin, ris4.palette and ris4.png."),
            std::string::npos);
  // Numbers start at -n and go up by one for each picture, so 3 and 4 are taken, and the
  // neighbours on both sides stay free.
  EXPECT_FALSE(folder.exists("ris1.bin") || folder.exists("ris2.bin") || folder.exists("ris5.bin"));

  const RunResult keys = velk3img(folder, {"keys"});
  ASSERT_EQ(keys.status, 0) << keys.error_output;
  EXPECT_EQ(keys.output, folder.read("ris3.palette") + folder.read("ris4.palette"))
      << "no question is asked without picture 1, so no answer comes first";
  EXPECT_EQ(keys.error_output, "") << "import makes no word with bits the console ignores";
  // What keys printed goes into velk3ris unchanged, as a pipe between the two programs would pass
  // it.
  const RunResult run = run_velk3ris(folder.path(), {.input = keys.output});
  ASSERT_EQ(run.status, 0) << run.output;
  // The working folder already holds ris3 and ris4 files, which extract would refuse to replace,
  // and they are the originals to compare with.
  fs::create_directory(folder / "back");
  ASSERT_EQ(velk3img(folder, {"extract", "velk3.bin", "-o", "back"}).status, 0);
  for (const char* stem : {"ris3", "ris4"}) {
    EXPECT_TRUE(folder.read(std::string("back/") + stem + ".bin") ==
                folder.read(std::string(stem) + ".bin"));
    EXPECT_EQ(folder.read(std::string("back/") + stem + ".palette"),
              folder.read(std::string(stem) + ".palette"));
  }

  // With picture 1 the answer comes first; a key file can be written too.
  ASSERT_EQ(velk3img(folder, {"import", "b.png", "-n", "1"}).status, 0);
  ASSERT_EQ(velk3img(folder, {"keys", ".", "-o", "keys.txt"}).status, 0);
  // The palettes follow the picture numbers and not the order of making: ris1 was imported last
  // and still comes first, after the single answer.
  EXPECT_EQ(folder.read("keys.txt"), "y" + folder.read("ris1.palette") +
                                         folder.read("ris3.palette") + folder.read("ris4.palette"));
}

// All the files of a command take their names only when all are complete:
// a broken second picture leaves no file of the first.
// Output names that are links, in and out of the folder: each is replaced by
// the new file, and nothing a link led to changes.
TEST(Import, LinksAtTheOutputNamesAreReplacedNotWrittenThrough) {
  if (velk3img_is_windows()) GTEST_SKIP() << "symbolic links are made on Linux";
  ScratchFolder folder, outside;
  outside.write("notes.txt", "someone's notes");
  folder.write("p.png", source_png());
  // A link to a file that is there: writing through it would overwrite the notes.
  fs::create_symlink(outside / "notes.txt", folder / "ris1.bin");
  // A link to a name that does not exist in the other folder: writing through it would create that
  // file there, and the snapshot comparison would show the addition.
  fs::create_symlink(outside / ".bashrc", folder / "ris1.palette");
  // A link back to the picture being imported. Replacing the link leaves p.png alone, so import
  // goes ahead, whereas a picture that itself bears the name ris1.png makes it stop, as the case
  // ImportOfAPictureNamedAsItsPreview shows.
  fs::create_symlink("p.png", folder / "ris1.png");
  const auto outside_before = outside.snapshot();
  const RunResult r = velk3img(folder, {"import", "p.png"});
  ASSERT_EQ(r.status, 0) << r.error_output;
  EXPECT_EQ(snapshot_differences(outside_before, outside.snapshot()), "");
  // source_png makes the same bytes at each call, so this compares the picture with what was
  // written before the import.
  EXPECT_EQ(folder.read("p.png"), source_png());
  for (const char* name : {"ris1.bin", "ris1.palette", "ris1.png"}) {
    // symlink_status looks at the name itself. A plain status would follow a link that was left in
    // place and report its target as a regular file.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(folder / name))) << name;
  }
  EXPECT_EQ(folder.read("ris1.bin").size(), 38400u);
}

// A shared folder that keeps users' files apart (the sticky bit), where
// another user owns an earlier preview: nothing is written, not even the
// picture file and palette that could be.
TEST(Import, AnotherUsersFileInASharedFolderStopsItBeforeAnyFile) {
  // Giving files to other users and then running a program as one of them both take root, so the
  // test is skipped for an ordinary user.
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as two other users";
  if (velk3img_given()) GTEST_SKIP() << "for the velk3img built here";
  ScratchFolder folder;
  folder.write("p.png", source_png());
  folder.write("ris1.bin", "an earlier picture");
  folder.write("ris1.png", "someone's preview");
  // Everybody may write in the folder, but with the sticky bit a file can be renamed over or
  // removed only by its owner, the folder's owner or root, as in /tmp. The folder still belongs to
  // root, so for user 65534 the owner of each file decides.
  fs::permissions(folder.path(), fs::perms::all | fs::perms::sticky_bit);
  // First every file goes to the user who will run the import, and then ris1.png alone to another
  // one. So ris1.bin could be replaced and ris1.png could not, which is the mixed case the test
  // needs.
  for (const auto& entry : fs::directory_iterator(folder.path())) {
    ASSERT_EQ(::chown(entry.path().c_str(), 65534, 65534), 0);
  }
  ASSERT_EQ(::chown((folder / "ris1.png").c_str(), 65533, 65533), 0);
  // Taken after the changes of owner and mode, so the comparison at the end shows only what the
  // import did.
  const auto before = folder.snapshot();
  // setpriv drops root for this one command and clears the extra groups; run as root, the program
  // would be allowed to replace the file and the refusal could not happen.
  const RunResult r = run_command({"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups",
                                   VELK3IMG_PATH, "import", "p.png"},
                                  folder.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.error_output.find("velk3img: ./ris1.png: cannot be written: Permission denied"),
            std::string::npos)
      << r.error_output;
  // An earlier ris1.bin that the user does own must also be unchanged, so the obstacle has to be
  // noticed before the first file takes its name.
  EXPECT_EQ(snapshot_differences(before, folder.snapshot()), "");
}

TEST(Import, ABrokenPictureAmongSeveralLeavesNoFile) {
  ScratchFolder folder;
  folder.write("a.png", source_png());
  // The first 300 bytes still hold the PNG signature and header, so the file is recognised as a
  // PNG and fails only while its data is read, after a.png, which is sound, has had its turn.
  folder.write("b.png", source_png().substr(0, 300));
  const RunResult r = velk3img(folder, {"import", "a.png", "b.png"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.error_output.find("velk3img: b.png: the PNG data is damaged"), std::string::npos)
      << r.error_output;
  // Only the two inputs remain: no ris1 files from the good picture, and no temporary or lock file
  // either.
  EXPECT_EQ(folder.files().size(), 2u);
}

// A picture with nothing but transparent parts, 64 x 48.
Bytes clear_png() {
  // Every byte is zero, so alpha is 0 throughout, and the colour hidden below it is black. A red
  // result can therefore come only from the background.
  std::vector<unsigned char> rgba(64 * 48 * 4, 0);
  Bytes png;
  stbi_write_png_to_func(
      [](void* out, void* data, int size) {
        static_cast<Bytes*>(out)->append(static_cast<const char*>(data),
                                         static_cast<std::size_t>(size));
      },
      &png, 64, 48, 4, rgba.data(), 64 * 4);
  return png;
}

// Transparent parts show the background: black unless --background says.
TEST(Import, TransparentPartsShowTheBackground) {
  ScratchFolder folder;
  folder.write("clear.png", clear_png());
  // stretch fills the whole screen with the picture. With the default fit this 4:3 picture would
  // get bars on the left and right, and the first pixel, which is checked below, would show a bar
  // and not the background.
  const RunResult black = velk3img(folder, {"import", "clear.png", "--fit", "stretch"});
  ASSERT_EQ(black.status, 0) << black.error_output;
  EXPECT_NE(black.output.find("Its transparent parts show black (--background RRGGBB chooses "
                              "another)."),
            std::string::npos);
  EXPECT_EQ(pixels(folder.read("ris1.png"))[0], 0);
  // The colour is given with a leading #, which is taken as well as the plain six digits in the
  // other tests.
  const RunResult red =
      velk3img(folder, {"import", "clear.png", "--fit", "stretch", "--background", "#ff0000"});
  ASSERT_EQ(red.status, 0) << red.error_output;
  // The user chose a background, so the remark about transparent parts, which only tells of the
  // default, is gone.
  EXPECT_EQ(red.output.find("transparent"), std::string::npos);
  const auto shown = pixels(folder.read("ris1.png"));
  // pixels returns an empty vector for a PNG it cannot read, so this stops the test before the
  // vector is indexed.
  ASSERT_FALSE(shown.empty());
  // Full red in the console's palette is drawn as 255, so the requested ff0000 survives the
  // reduction to console colours exactly.
  EXPECT_EQ(shown[0], 255);
  EXPECT_EQ(shown[1], 0);
}

// What import and extract report, byte for byte, in either language.
TEST(Reports, InTheUsersLanguage) {
  // The picture shows all black: each of its palette words is 0000. The
  // groups are named as velk3ris's dialogue names them, in any language.
  std::string groups;
  // One line for each of the 16 palette words, numbered from 1. The same text is expected in both
  // languages, so it is built once and added to the translated first lines.
  for (int g = 1; g <= 16; ++g) groups += "Группа " + std::to_string(g) + " = 0000\n";
  const struct {
    const char* language;
    std::vector<std::pair<std::string, std::string>> environment;
    // transparent is the report of a single picture with the default background, second and third
    // are those of two pictures in one command, and extracted is the line of extract.
    std::string transparent, second, third, extracted;
  } cases[] = {
      {"English",
       {},
       "Wrote ris1.bin, ris1.palette and ris1.png. Its transparent parts show black (--background "
       "RRGGBB chooses another). The palette groups for the dialogue:\n",
       "clear.png: Wrote ris2.bin, ris2.palette and ris2.png. The palette groups for the "
       "dialogue:\n",
       "clear.png: Wrote ris3.bin, ris3.palette and ris3.png. The palette groups for the "
       "dialogue:\n",
       "Wrote 1 picture of the AT29C512 board.\n"},
      {"Russian", kRussian,
       "Записаны ris1.bin, ris1.palette и ris1.png. Прозрачные части будут чёрными (другой цвет "
       "задаёт --background RRGGBB). Группы палитры для диалога:\n",
       "clear.png: Записаны ris2.bin, ris2.palette и ris2.png. Группы палитры для диалога:\n",
       "clear.png: Записаны ris3.bin, ris3.palette и ris3.png. Группы палитры для диалога:\n",
       "Записано с платы AT29C512: 1 рисунок.\n"},
  };
  for (const auto& c : cases) {
    ScratchFolder folder;
    folder.write("clear.png", clear_png());
    folder.write("G512DS1.bin", chip_image(53788, 1));
    folder.write("G512DS2.bin", chip_image(53788, 2));
    // One picture and no --background: the report has no file name in front, and it mentions the
    // transparent parts.
    const RunResult one = velk3img(folder, {"import", "clear.png"}, c.environment);
    EXPECT_EQ(one.output, c.transparent + groups) << c.language;
    // The same file given twice makes two pictures, numbers 2 and 3. The background is the default
    // colour but given explicitly, and that alone is enough to drop the remark on transparent
    // parts.
    const RunResult two =
        velk3img(folder, {"import", "clear.png", "clear.png", "-n", "2", "--background", "000000"},
                 c.environment);
    EXPECT_EQ(two.output, c.second + groups + c.third + groups) << c.language;
    fs::create_directory(folder / "back");
    const RunResult extracted =
        velk3img(folder, {"extract", "G512DS1.bin", "-o", "back"}, c.environment);
    EXPECT_EQ(extracted.output, c.extracted) << c.language;
  }
}

// Extract never replaces picture files the user did not name: into a
// folder that holds any risN.* (N 1 to 5, any ending, any letter case) it
// lists them, in order, and changes nothing; with --force it replaces them
// and removes the preview risN.png of each picture it wrote. Other files
// stay as they are either way.
TEST(Extract, ReplacesPictureFilesOnlyWithForce) {
  // Four of these count as picture files: a number from 1 to 5 and some ending, in any letter
  // case, whatever the contents are. ris6.bin is past the last number, ris1 has no ending and
  // notes.txt is not named like a picture, so the refusal leaves them out.
  const std::vector<std::pair<std::string, std::string>> there = {
      {"ris1.bin", "an earlier picture"},
      {"ris1.palette", "an earlier palette"},
      {"RIS3.PNG", "a preview of another picture"},
      {"ris5.txt", "notes on picture 5"},
      {"ris6.bin", "no picture of the generator"},
      {"ris1", "no ending"},
      {"notes.txt", "someone's notes"},
  };
  const struct {
    const char* language;
    std::vector<std::pair<std::string, std::string>> environment;
    // The list is in byte order, where capital letters come before small ones, so RIS3.PNG stands
    // first although its number is higher than 1.
    std::string refusal;
  } cases[] = {
      {"English",
       {},
       "velk3img: out: it holds 4 picture files already; extract replaces them only with "
       "--force:\n  RIS3.PNG\n  ris1.bin\n  ris1.palette\n  ris5.txt\n"},
      {"Russian", kRussian,
       "velk3img: out: в ней уже есть 4 файла рисунков; extract заменяет их только с ключом "
       "--force:\n  RIS3.PNG\n  ris1.bin\n  ris1.palette\n  ris5.txt\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    ScratchFolder folder;
    folder.write("G010DS1.bin", chip_image(130924, 1));
    folder.write("G010DS2.bin", chip_image(130924, 2));
    fs::create_directory(folder / "out");
    fs::create_directory(folder / "fresh");
    for (const auto& [name, bytes] : there) folder.write("out/" + name, bytes);
    // Covers the whole scratch folder, chip images and the empty folder "fresh" included, so the
    // refused command may not leave a trace anywhere in it.
    const auto before = folder.snapshot();
    const RunResult refused =
        velk3img(folder, {"extract", "G010DS1.bin", "-o", "out"}, c.environment);
    EXPECT_EQ(refused.status, 1);
    // The refusal goes to the error output alone, so a caller reading standard output gets nothing
    // that looks like a report.
    EXPECT_EQ(refused.output, "");
    EXPECT_EQ(refused.error_output, c.refusal);
    EXPECT_EQ(snapshot_differences(before, folder.snapshot()), "");

    // What the firmware holds, extracted where no picture file was.
    ASSERT_EQ(velk3img(folder, {"extract", "G010DS1.bin", "-o", "fresh"}, c.environment).status, 0);
    // The same command as the refused one with --force added; the folder still holds what it held
    // then.
    const RunResult forced =
        velk3img(folder, {"extract", "G010DS1.bin", "-o", "out", "--force"}, c.environment);
    ASSERT_EQ(forced.status, 0) << forced.error_output;
    // What "out" should hold is put together from two sources: the files extract wrote into the
    // empty folder, and the four files that must stay. RIS3.PNG is in neither, so the comparison
    // fails if it is still there.
    std::map<std::string, std::string> expected;
    for (const auto& [name, bytes] : folder.snapshot()) {
      // Cuts off "fresh/", six characters, and puts the same name under "out/", so that
      // fresh/ris1.bin becomes the expected out/ris1.bin.
      if (name.starts_with("fresh/")) expected["out/" + name.substr(6)] = bytes;
    }
    for (const char* kept : {"ris5.txt", "ris6.bin", "ris1", "notes.txt"}) {
      // A snapshot stores a regular file as "file:" followed by its contents, so the same prefix
      // is needed here. ris5.txt is in this list because --force replaces the picture and palette
      // files and removes previews, but leaves other endings alone even though the refusal listed
      // them.
      expected[std::string("out/") + kept] = "file:" + folder.read(std::string("out/") + kept);
    }
    std::map<std::string, std::string> out;
    for (const auto& [name, bytes] : folder.snapshot()) {
      if (name.starts_with("out/")) out[name] = bytes;
    }
    EXPECT_EQ(out, expected) << "RIS3.PNG gone, the rest of the pictures replaced";
    EXPECT_EQ(folder.read("out/ris5.txt"), "notes on picture 5");
  }
}

// A preview that cannot go leaves every file as it was: the pictures are
// not replaced either.
TEST(Extract, APreviewThatCannotGoChangesNothing) {
  ScratchFolder folder;
  folder.write("G512DS1.bin", chip_image(53788, 1));
  folder.write("G512DS2.bin", chip_image(53788, 2));
  fs::create_directory(folder / "out");
  // A folder can be neither a preview nor be removed like a file, so this step of the work is
  // bound to fail.
  fs::create_directory(folder / "out/ris1.png");  // a folder, where a preview would be
  folder.write("out/ris1.bin", "an earlier picture");
  const auto before = folder.snapshot();
  // Not const, because on Windows the backslashes in the reported path are turned into slashes
  // before the comparison.
  RunResult r = velk3img(folder, {"extract", "G512DS1.bin", "-o", "out", "--force"});
  EXPECT_EQ(r.status, 1);
  if (velk3img_is_windows()) std::replace(r.error_output.begin(), r.error_output.end(), '\\', '/');
  EXPECT_EQ(r.error_output,
            "velk3img: out/ris1.png: cannot be removed: something other than a file stands "
            "there\n");
  // ris1.bin could have been replaced, and --force allows it, but it must still hold the earlier
  // picture: the check of the preview has to come before any file is changed.
  EXPECT_EQ(snapshot_differences(before, folder.snapshot()), "");
}

// A palette word with bits the console ignores (its lowest bit of a
// level, its top four bits) is one velk3ris takes and the firmware holds:
// show and keys take it with a warning naming the file and the line, keys
// hands it on as it is written, show draws what the console shows, and
// extract gives it back as the firmware holds it.
TEST(Palette, WordsWithBitsTheConsoleIgnoresAreTakenWithAWarning) {
  Board board(kAt29c512, {});
  const ScratchFolder& folder = board.folder();
  Indices indices(320 * 240);
  // Each element is its column modulo 16, as 320 is a multiple of 16. All 16 words are therefore
  // visible in the picture, and the drawing of the two odd ones can be compared.
  for (std::size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<std::uint8_t>(i % 16);
  folder.write("ris1.bin", pack_picture(indices, TileOrder::rows));
  PaletteWords written{}, shown{};
  // The mask clears the bits the console ignores: for k = 3, 0x0336 & 0x0EEE = 0x0226. So the
  // words made here cause no warning, and only the two set by hand below do.
  for (std::uint16_t k = 0; k < 16; ++k)
    written[k] = static_cast<std::uint16_t>(k * 0x0112 & 0x0EEE);
  written[2] = 0x0605;
  written[9] = 0x1eee;
  // The same words as the console sees them. Written to shown.palette, they give the reference
  // drawing, which needs no warning.
  for (std::size_t k = 0; k < 16; ++k) shown[k] = static_cast<std::uint16_t>(written[k] & 0x0EEE);
  const std::string palette = img::format_palette(written);
  folder.write("ris1.palette", palette);
  folder.write("shown.palette", img::format_palette(shown));

  const struct {
    std::vector<std::pair<std::string, std::string>> environment;
    // The two commands name the same file differently: show derives the palette from the ris1.bin
    // it was given, while keys looks in the folder ".", so its paths start with "./".
    std::string show, keys;
  } cases[] = {
      {{},
       "velk3img: ris1.palette: line 3: 0605 has bits the console ignores; it shows as 0604\n"
       "velk3img: ris1.palette: line 10: 1eee has bits the console ignores; it shows as 0eee\n",
       "velk3img: ./ris1.palette: line 3: 0605 has bits the console ignores; it shows as 0604\n"
       "velk3img: ./ris1.palette: line 10: 1eee has bits the console ignores; it shows as "
       "0eee\n"},
      {kRussian,
       "velk3img: ris1.palette: строка 3: в 0605 есть биты, которых приставка не видит; она "
       "покажет 0604\n"
       "velk3img: ris1.palette: строка 10: в 1eee есть биты, которых приставка не видит; она "
       "покажет 0eee\n",
       "velk3img: ./ris1.palette: строка 3: в 0605 есть биты, которых приставка не видит; она "
       "покажет 0604\n"
       "velk3img: ./ris1.palette: строка 10: в 1eee есть биты, которых приставка не видит; она "
       "покажет 0eee\n"},
  };
  for (const auto& c : cases) {
    const RunResult show = velk3img(folder, {"show", "ris1.bin", "-o", "x.png"}, c.environment);
    // The odd bits are a warning and no error, so the status stays 0 and the output is still made.
    EXPECT_EQ(show.status, 0);
    EXPECT_EQ(show.error_output, c.show);
    RunResult keys = velk3img(folder, {"keys"}, c.environment);
    EXPECT_EQ(keys.status, 0);
    if (velk3img_is_windows())
      std::replace(keys.error_output.begin(), keys.error_output.end(), '\\', '/');
    EXPECT_EQ(keys.error_output, c.keys);
    // The palette goes on as written, with the ignored bits. Passing the masked words instead
    // would change what velk3ris puts into the firmware.
    EXPECT_EQ(keys.output, "y" + palette);
  }
  // The same picture drawn with the masked palette. If show used the ignored bits in its colours,
  // this drawing and x.png would differ.
  ASSERT_EQ(
      velk3img(folder, {"show", "ris1.bin", "--palette", "shown.palette", "-o", "as-seen.png"})
          .status,
      0);
  EXPECT_TRUE(folder.read("x.png") == folder.read("as-seen.png"))
      << "drawn as the console shows the words";

  const RunResult keys = velk3img(folder, {"keys"});
  const RunResult run = run_velk3ris(folder.path(), {.input = keys.output});
  ASSERT_EQ(run.status, 0) << run.output;
  // Words are counted from 0 and pictures from 1: this is word 2 of picture 1, still odd in the
  // firmware that velk3ris wrote.
  EXPECT_EQ(board.written_word(1, 2), 0x0605);
  EXPECT_EQ(board.written_word(1, 9), 0x1eee);
  fs::create_directory(folder / "back");
  ASSERT_EQ(velk3img(folder, {"extract", "velk3.bin", "-o", "back"}).status, 0);
  // Extract gives back the bits it finds and does not tidy them, so the palette text makes the
  // full circle unchanged.
  EXPECT_EQ(folder.read("back/ris1.palette"), palette) << "as the firmware holds it";
  const RunResult again = velk3img(folder, {"show", "back/ris1.bin", "-o", "again.png"});
  EXPECT_EQ(again.status, 0);
  EXPECT_NE(again.error_output.find("back/ris1.palette: line 3: 0605"), std::string::npos)
      << again.error_output;
  EXPECT_TRUE(folder.read("again.png") == folder.read("as-seen.png"));
}

// Standard output on a full disk: what a command prints is part of its
// work, so each of them ends with status 1 and says why, in the user's
// language, rather than 0 with nothing printed. (/dev/full: Linux only.)
TEST(StandardOutput, OnAFullDiskTheCommandFails) {
  ScratchFolder folder;
  folder.write("clear.png", clear_png());
  folder.write("G512DS1.bin", chip_image(53788, 1));
  folder.write("G512DS2.bin", chip_image(53788, 2));
  // Makes the ris1 files that the cases below rely on: show draws ris1.bin, and extract finds them
  // in its folder, which is why its case has --force.
  ASSERT_EQ(velk3img(folder, {"import", "clear.png"}).status, 0);
  const struct {
    std::vector<std::string> arguments;
    std::vector<std::pair<std::string, std::string>> environment;
    std::string said;
  } cases[] = {
      {{"show", "ris1.bin", "--terminal"},
       {},
       "what it printed cannot be written to standard output"},
      {{"import", "clear.png", "-n", "2"},
       {},
       "what it printed cannot be written to standard output"},
      {{"extract", "G512DS1.bin", "--force"},
       kRussian,
       "напечатанное не выводится в стандартный вывод"},
      {{"--help"}, kRussian, "напечатанное не выводится в стандартный вывод"},
  };
  for (const auto& c : cases) {
    // The shell sends the command's standard output to /dev/full, where each write fails for want
    // of space. The final "sh" becomes $0, so the words added after it are exactly "$@". With exec
    // the program takes the shell's place, and its own status is what comes back.
    std::vector<std::string> command = {"/bin/sh", "-c", "exec \"$@\" >/dev/full", "sh"};
    for (const std::string& part : velk3img_command(VELK3IMG_PATH, c.arguments)) {
      command.push_back(part);
    }
    const RunResult r = run_command(command, folder.path(), {.environment = c.environment}, false);
    EXPECT_EQ(r.status, 1) << c.arguments.front();
    // Only standard output is redirected, so the message can still be read on the error output. It
    // is the one line there, also for --help, which prints nothing but text.
    EXPECT_EQ(r.error_output, "velk3img: " + c.said + "\n") << c.arguments.front();
  }
}

// On a terminal, --terminal draws as wide as the terminal, unless --width
// says otherwise; into a pipe (no terminal) it draws 80 columns.
TEST(Show, TerminalAsWideAsTheTerminal) {
  ScratchFolder folder;
  folder.write("ris1.bin", Bytes(38400, '\x12'));
  folder.write("ris1.palette", img::format_palette(PaletteWords{0x0000, 0x000E, 0x0E00}));
  // Counting in the first line is enough to get the width, since the picture is drawn with the
  // same number of characters in each line.
  auto blocks_in_first_line = [](const std::string& text) {
    const std::string line = text.substr(0, text.find('\n'));
    std::size_t blocks = 0;
    for (std::size_t at = 0; (at = line.find("\u2580", at)) != std::string::npos; at += 3) ++blocks;
    return blocks;
  };
  // The last case has a terminal wider than the picture: 400 columns still give 320, one character
  // for each element across, which is also the highest value --width takes.
  for (const auto& [columns, args, expected] :
       std::vector<std::tuple<unsigned short, std::vector<std::string>, std::size_t>>{
           {120, {}, 120}, {120, {"--width", "50"}, 50}, {400, {}, 320}}) {
    std::vector<std::string> command = {"show", "ris1.bin", "--terminal"};
    command.insert(command.end(), args.begin(), args.end());
    command = velk3img_command(VELK3IMG_PATH, command);
    // A pseudo-terminal of the given width, since through a pipe the program could not ask for the
    // number of columns.
    PtySession session(folder.path(), {}, command, columns);
    // Waiting for the end comes first, so that the output read next is complete.
    ASSERT_EQ(session.wait_exit(), 0);
    EXPECT_EQ(blocks_in_first_line(session.output()), expected) << columns << " columns";
  }
  const RunResult piped = velk3img(folder, {"show", "ris1.bin", "--terminal"});
  EXPECT_EQ(blocks_in_first_line(piped.output), 80u);
}

// The language follows the locale: Russian where LC_ALL, LC_MESSAGES or
// LANG (the first set) is Russian, English otherwise.
TEST(Language, FollowsTheLocale) {
  ScratchFolder folder;
  // The case with LC_ALL=C and a Russian LANG shows that the first variable set decides, even when
  // it does not ask for Russian. A language with no translation, such as German, gives English.
  const struct {
    std::vector<std::pair<std::string, std::string>> environment;
    bool russian;
  } cases[] = {{{}, false},
               {kRussian, true},
               {{{"LC_ALL", "ru_RU.UTF-8"}, {"LANG", "en_GB.UTF-8"}}, true},
               {{{"LC_MESSAGES", "ru_RU.UTF-8"}}, true},
               {{{"LC_ALL", "C"}, {"LANG", "ru_RU.UTF-8"}}, false},
               {{{"LANG", "de_DE.UTF-8"}}, false}};
  for (const auto& c : cases) {
    // Both outputs are checked, since the help goes to standard output with status 0 and the error
    // to the error output with status 1, and each has its own texts.
    const RunResult help = velk3img(folder, {"import", "--help"}, c.environment);
    const RunResult error = velk3img(folder, {"import", "gone.png"}, c.environment);
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(error.status, 1);
    if (c.russian) {
      EXPECT_NE(help.output.find("Запуск: velk3img import"), std::string::npos) << help.output;
      EXPECT_NE(help.output.find("  --no-dither                 без псевдосмешения (по "
                                 "умолчанию: с ним)\n"),
                std::string::npos)
          << help.output;
      EXPECT_EQ(error.error_output, "velk3img: gone.png: нет такого файла\n");
    } else {
      EXPECT_NE(help.output.find("Usage: velk3img import [OPTIONS] IMAGE..."), std::string::npos)
          << help.output;
      EXPECT_NE(help.output.find("  --no-dither                 no dithering (default: "
                                 "dithering)\n"),
                std::string::npos)
          << help.output;
      EXPECT_EQ(error.error_output, "velk3img: gone.png: no such file\n");
    }
  }
}

// Errors: a clear message, in English and in Russian, status 1 (2 for
// usage errors, with the line that points to --help), no output file.
struct ErrorCase {
  const char* title;
  // Fills the scratch folder before the run. A plain function pointer is enough because the
  // lambdas in the cases capture nothing. It is called twice, each time with a new folder.
  void (*prepare)(const ScratchFolder&);
  std::vector<std::string> args;
  int status;
  // Names looked for in the folder after the English run. A case may leave out a name that its own
  // preparation puts there, as ExtractOverItsOwnSource does with ris1.bin.
  std::vector<std::string> must_not_exist;
  std::string english;  // the message (or, with status 0, a line of the help)
  std::string russian;  // the message in a Russian locale
};
void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.title; }

void nothing(const ScratchFolder&) {}
// Both images have the length expected for the AT29C512 board, so a case that uses them fails for
// the reason it names and not because the firmware is refused.
void chip_pair_512(const ScratchFolder& f) {
  f.write("G512DS1.bin", chip_image(53788, 1));
  f.write("G512DS2.bin", chip_image(53788, 2));
}

// The whole error output of a failure: its message, and for a usage error
// the line after it.
std::string error_output(const std::string& message, int status, const std::string& see_help) {
  // Status 2 marks a usage error, which adds the line pointing to --help. Both texts come without
  // their newlines, which are added here.
  return message + "\n" + (status == 2 ? see_help + "\n" : "");
}

class Errors : public ::testing::TestWithParam<ErrorCase> {};

// One run in English with all the checks, and for failures a second one in Russian. The whole
// error output is compared and not just a part of it, so an extra line or a second message fails
// the test.
TEST_P(Errors, EndClearlyWithNoOutputFile) {
  const ErrorCase& c = GetParam();
  ScratchFolder folder;
  c.prepare(folder);
  RunResult r = velk3img(folder, c.args);
  if (velk3img_is_windows()) std::replace(r.error_output.begin(), r.error_output.end(), '\\', '/');
  EXPECT_EQ(r.status, c.status) << r.error_output;
  // Windows refuses to open a folder as a file with EACCES.
  auto as_the_system_says = [](std::string message) {
    // Replaces the 14 characters of "Is a directory". It acts only on Windows and only when the
    // text is in the message, so the expected texts of the other cases pass through unchanged.
    if (const auto at = message.find("Is a directory"); velk3img_is_windows() && at != message.npos)
      message.replace(at, 14, "Permission denied");
    return message;
  };
  if (c.status == 0) {
    // Newlines on both sides make this a search for a complete line; the one put in front of the
    // output lets the very first line match too.
    EXPECT_NE(("\n" + r.output).find("\n" + c.english + "\n"), std::string::npos) << r.output;
  } else {
    EXPECT_EQ(r.error_output, error_output(as_the_system_says(c.english), c.status,
                                           "Run with --help for more information."));
  }
  for (const std::string& name : c.must_not_exist) EXPECT_FALSE(folder.exists(name)) << name;
  if (c.status != 0) {
    // A new folder, because preparing the first one again would meet what is already there: making
    // the hard link of ExtractOverItsOwnSource a second time would throw.
    ScratchFolder again;
    c.prepare(again);
    RunResult ru = velk3img(again, c.args, kRussian);
    if (velk3img_is_windows())
      std::replace(ru.error_output.begin(), ru.error_output.end(), '\\', '/');
    EXPECT_EQ(ru.status, c.status);
    const std::string expected =
        error_output(as_the_system_says(c.russian), c.status, "Подробнее: --help.");
    // Through code page 866 a dash comes out as ?.
    EXPECT_EQ(ru.error_output,
              program_speaks_cp866() ? from_cp866(to_cp866(expected, '?')) : expected);
  }
  for (const auto& entry : fs::directory_iterator(folder.path())) {
    // ImportWhereTheSystemRefuses makes a folder named .velk3ris.lock itself; without this line
    // that folder would be taken for a forgotten lock file.
    if (!entry.is_regular_file()) continue;  // what a case put there itself
    // No temporary and no lock file left behind.
    EXPECT_FALSE(entry.path().filename().string().starts_with(".velk3ris"))
        << entry.path().filename();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Velk3img, Errors,
    ::testing::Values(
        ErrorCase{"ImportOfATextFile",
                  [](const ScratchFolder& f) { f.write("a.png", "text"); },
                  {"import", "a.png"},
                  1,
                  {"ris1.bin", "ris1.palette", "ris1.png"},
                  "velk3img: a.png: not a picture velk3img reads (JPEG, PNG, GIF or WebP)",
                  "velk3img: a.png: это не рисунок, который читает velk3img (JPEG, PNG, GIF или "
                  "WebP)"},
        ErrorCase{"ImportOfAMissingFile",
                  nothing,
                  {"import", "gone.png"},
                  1,
                  {"ris1.bin"},
                  "velk3img: gone.png: no such file",
                  "velk3img: gone.png: нет такого файла"},
        ErrorCase{"ImportOfAFolder",
                  [](const ScratchFolder& f) { fs::create_directory(f / "photos"); },
                  {"import", "photos"},
                  1,
                  {"ris1.bin"},
                  "velk3img: photos: a folder, not a file",
                  "velk3img: photos: это папка, а не файл"},
        ErrorCase{"ImportWhereThePreviewCannotGo",
                  [](const ScratchFolder& f) {
                    f.write("p.png", source_png());
                    // A folder stands where the preview, one of three outputs, should go. The
                    // picture and palette could be written, and must_not_exist checks that they
                    // were not.
                    fs::create_directory(f / "ris1.png");
                  },
                  {"import", "p.png"},
                  1,
                  {"ris1.bin", "ris1.palette"},
                  "velk3img: ./ris1.png: cannot be written: something other than a file stands "
                  "there",
                  "velk3img: ./ris1.png: не записывается: на его месте стоит не файл"},
        // The preview would take the picture's own name: the picture stays.
        ErrorCase{"ImportOfAPictureNamedAsItsPreview",
                  [](const ScratchFolder& f) { f.write("ris1.png", source_png()); },
                  {"import", "ris1.png"},
                  1,
                  {"ris1.bin", "ris1.palette"},
                  "velk3img: ./ris1.png: cannot be written: it is a file this command reads",
                  "velk3img: ./ris1.png: не записывается: это файл, который команда читает"},
        ErrorCase{"ExtractOverItsOwnSource",
                  [](const ScratchFolder& f) {
                    chip_pair_512(f);
                    // A hard link is the same file under a second name, so comparing the names
                    // would not reveal that extract is about to replace the image it reads.
                    // --force is given so that the command gets past the refusal over existing ris
                    // files and reaches this check.
                    fs::create_hard_link(f / "G512DS1.bin", f / "ris1.bin");
                  },
                  {"extract", "G512DS1.bin", "--force"},
                  1,
                  {"ris1.palette"},
                  "velk3img: ./ris1.bin: cannot be written: it is a file this command reads",
                  "velk3img: ./ris1.bin: не записывается: это файл, который команда читает"},
        ErrorCase{"ImportIntoAMissingFolder",
                  [](const ScratchFolder& f) { f.write("p.png", source_png()); },
                  {"import", "p.png", "-o", "out"},
                  1,
                  {"ris1.bin", "out"},
                  "velk3img: out: no such folder (-o names a folder that is there)",
                  "velk3img: out: нет такой папки (-o называет папку, которая есть)"},
        ErrorCase{"ImportWhereTheSystemRefuses",
                  [](const ScratchFolder& f) {
                    // A sound picture, so the import gets as far as taking the folder's lock.
                    f.write("p.png", source_png());
                    // The folder's lock file cannot be made.
                    fs::create_directory(f / ".velk3ris.lock");
                  },
                  {"import", "p.png"},
                  1,
                  {"ris1.bin", "ris1.palette"},
                  "velk3img: ./ris1.bin: cannot be written: Is a directory",
                  "velk3img: ./ris1.bin: не записывается: Is a directory"},
        ErrorCase{"KeysIntoAMissingFolder",
                  [](const ScratchFolder& f) {
                    // The chip pair, the picture and the palette are all in order, so the one
                    // thing left to fail is the output file in the folder that is not there.
                    chip_pair_512(f);
                    f.write("ris1.bin", Bytes(38400, '\0'));
                    f.write("ris1.palette", img::format_palette({}));
                  },
                  {"keys", ".", "-o", "gone/keys.txt"},
                  1,
                  {"gone"},
                  "velk3img: gone/keys.txt: cannot be written: there is no folder gone",
                  "velk3img: gone/keys.txt: не записывается: нет папки gone"},
        ErrorCase{
            "ImportOfTooManyPictures",
            nothing,
            {"import", "a.png", "b.png", "-n", "5"},
            2,
            {"ris5.bin"},
            "velk3img: 2 pictures from number 5 do not fit: the generator holds pictures 1 to 5",
            "velk3img: 2 рисунка с номера 5 не помещаются: в генераторе рисунки с 1 по 5"},
        ErrorCase{"ImportWithABadBackground",
                  nothing,
                  {"import", "a.png", "--background", "red"},
                  2,
                  {"ris1.bin"},
                  "velk3img: --background takes a colour as six hexadecimal digits, RRGGBB "
                  "(000000 black, ffffff white), not \"red\"",
                  "velk3img: --background принимает цвет — шесть шестнадцатеричных цифр RRGGBB "
                  "(000000 — чёрный, ffffff — белый), а не \"red\""},
        ErrorCase{"ShowOfAFileOfTheWrongLength",
                  [](const ScratchFolder& f) { f.write("x.bin", Bytes(1000, '\0')); },
                  {"show", "x.bin", "-o", "x.png"},
                  1,
                  {"x.png"},
                  "velk3img: x.bin: 1000 bytes, not a picture file (38400 bytes), nor a chip image "
                  "or velk3.bin",
                  "velk3img: x.bin: 1000 байтов: это не файл рисунка (38400 байтов), не прошивка и "
                  "не velk3.bin"},
        ErrorCase{"ShowOfAFolder",
                  [](const ScratchFolder& f) { fs::create_directory(f / "pictures"); },
                  {"show", "pictures", "-o", "x.png"},
                  1,
                  {"x.png"},
                  "velk3img: pictures: a folder, not a file",
                  "velk3img: pictures: это папка, а не файл"},
        ErrorCase{"ShowOfAPictureNumberTheBoardLacks",
                  chip_pair_512,
                  {"show", "G512DS1.bin", "-n", "2", "-o", "x.png"},
                  1,
                  {"x.png"},
                  "velk3img: picture 2: the AT29C512 board has only picture 1",
                  "velk3img: рисунок 2: на плате AT29C512 есть только рисунок 1"},
        ErrorCase{"ShowWithAMalformedPaletteFile",
                  [](const ScratchFolder& f) {
                    // The picture has the right length, so the palette is what is refused. Its
                    // single line is wrong in two ways, capital letters and too few lines, and the
                    // message names the first.
                    f.write("ris1.bin", Bytes(38400, '\0'));
                    f.write("ris1.palette", "0EEE\n");
                  },
                  {"show", "ris1.bin", "-o", "x.png"},
                  1,
                  {"x.png"},
                  "velk3img: ris1.palette: not a palette file: line 1 is not four small "
                  "hexadecimal characters (0-9, a-f)",
                  "velk3img: ris1.palette: не файл палитры: строка 1 — не четыре малых "
                  "шестнадцатеричных знака (0-9, a-f)"},
        ErrorCase{"ShowWithAPaletteOfOneLine",
                  [](const ScratchFolder& f) {
                    // Well formed this time, so the check goes on to the number of lines. The
                    // message has the singular "1 line"; KeysForAPaletteOfTooFewLines covers the
                    // plural.
                    f.write("ris1.bin", Bytes(38400, '\0'));
                    f.write("ris1.palette", "0eee\n");
                  },
                  {"show", "ris1.bin", "-o", "x.png"},
                  1,
                  {"x.png"},
                  "velk3img: ris1.palette: not a palette file: it has 1 line, not 16",
                  "velk3img: ris1.palette: не файл палитры: в нём 1 строка, а не 16"},
        ErrorCase{"ExtractWithoutTheOtherChipImage",
                  [](const ScratchFolder& f) { f.write("G512DS11.bin", chip_image(53788, 1)); },
                  {"extract", "G512DS11.bin"},
                  1,
                  {"ris1.bin", "ris1.palette"},
                  "velk3img: G512DS22.bin: no such file",
                  "velk3img: G512DS22.bin: нет такого файла"},
        ErrorCase{"ExtractOfAChipImageOfTheWrongLength",
                  [](const ScratchFolder& f) { f.write("G010DS1.bin", Bytes(5, '\0')); },
                  {"extract", "G010DS1.bin"},
                  1,
                  {"ris1.bin"},
                  "velk3img: G010DS1.bin: 5 bytes, a chip image of the AT29C010 board has 130924",
                  "velk3img: G010DS1.bin: 5 байтов, а в прошивке платы AT29C010 их 130924"},
        ErrorCase{"ExtractWithAPartnerOfTheWrongLength",
                  [](const ScratchFolder& f) {
                    // The named image is right and its partner is 7 bytes long, so the message has
                    // to name the partner, a file that was not on the command line.
                    f.write("G010DS1.bin", chip_image(130924, 1));
                    f.write("G010DS2.bin", Bytes(7, '\0'));
                  },
                  {"extract", "G010DS1.bin"},
                  1,
                  {"ris1.bin"},
                  "velk3img: G010DS2.bin: 7 bytes, should be 130924",
                  "velk3img: G010DS2.bin: 7 байтов, а должно быть 130924"},
        ErrorCase{"ExtractOfNoFirmware",
                  [](const ScratchFolder& f) { f.write("notes.txt", "x"); },
                  {"extract", "notes.txt"},
                  1,
                  {"ris1.bin"},
                  "velk3img: notes.txt: neither a chip image (G010DS1.bin, G512DS11.bin, ...) nor "
                  "velk3.bin",
                  "velk3img: notes.txt: это не прошивка (G010DS1.bin, G512DS11.bin, ...) и не "
                  "velk3.bin"},
        ErrorCase{"KeysWithoutAChipPair",
                  [](const ScratchFolder& f) { f.write("ris1.bin", Bytes(38400, '\0')); },
                  {"keys"},
                  1,
                  {},
                  "velk3img: .: no chip pair (G010DS1.bin or G512DS1.bin) for velk3ris to read",
                  "velk3img: .: нет прошивок (G010DS1.bin или G512DS1.bin), которые читает "
                  "velk3ris"},
        ErrorCase{"KeysWithoutAPicture",
                  [](const ScratchFolder& f) {
                    // With the pair of the AT29C010 board in place, keys gets past the search for
                    // firmware and can name the board whose pictures it looked for.
                    f.write("G010DS1.bin", chip_image(130924, 1));
                    f.write("G010DS2.bin", chip_image(130924, 2));
                  },
                  {"keys"},
                  1,
                  {},
                  "velk3img: .: no picture file (ris1.bin to ris5.bin) for the AT29C010 board",
                  "velk3img: .: нет файлов рисунков (с ris1.bin по ris5.bin) для платы AT29C010"},
        ErrorCase{"KeysForAPictureWithoutItsPalette",
                  [](const ScratchFolder& f) {
                    chip_pair_512(f);
                    f.write("ris1.bin", Bytes(38400, '\0'));
                  },
                  {"keys"},
                  1,
                  {},
                  "velk3img: ./ris1.palette: no such file, for ./ris1.bin",
                  "velk3img: ./ris1.palette: нет такого файла, а он нужен для ./ris1.bin"},
        ErrorCase{"KeysForAPaletteOfTooFewLines",
                  [](const ScratchFolder& f) {
                    // Two good lines: the words themselves are accepted, and only their number is
                    // wrong.
                    chip_pair_512(f);
                    f.write("ris1.bin", Bytes(38400, '\0'));
                    f.write("ris1.palette", "0000\n0000\n");
                  },
                  {"keys"},
                  1,
                  {},
                  "velk3img: ./ris1.palette: not a palette file: it has 2 lines, not 16",
                  "velk3img: ./ris1.palette: не файл палитры: в нём 2 строки, а не 16"},
        ErrorCase{"KeysForAPictureOfTheWrongLength",
                  [](const ScratchFolder& f) {
                    chip_pair_512(f);
                    // One byte short. There is no palette file here either, and the message is
                    // about the length, so the picture is checked before its palette is looked
                    // for.
                    f.write("ris1.bin", Bytes(38399, '\0'));
                  },
                  {"keys"},
                  1,
                  {},
                  "velk3img: ./ris1.bin: 38399 bytes; a picture file is 38400",
                  "velk3img: ./ris1.bin: 38399 байтов, а в файле рисунка их 38400"},
        ErrorCase{"KeysOfAMissingFolder",
                  nothing,
                  {"keys", "gone"},
                  1,
                  {},
                  "velk3img: gone: no such folder",
                  "velk3img: gone: нет такой папки"},
        // The command line's errors, in velk3img's words, listing the choices.
        ErrorCase{"AnUnknownCommand",
                  nothing,
                  {"frame", "a.png"},
                  2,
                  {},
                  "velk3img: there is no command frame; the commands are import, show, extract, "
                  "keys and card",
                  "velk3img: нет команды frame; команды такие: import, show, extract, keys и card"},
        ErrorCase{"AnUnknownOptionBeforeTheCommand",
                  nothing,
                  {"--verbose", "import", "a.png"},
                  2,
                  {},
                  "velk3img: there is no option --verbose; the options before a command are -h, "
                  "--help, --version",
                  "velk3img: нет ключа --verbose; перед командой бывают ключи -h, --help, "
                  "--version"},
        ErrorCase{"ImportOfNoPicture",
                  nothing,
                  {"import"},
                  2,
                  {},
                  "velk3img: import needs its argument IMAGE",
                  "velk3img: команде import нужен аргумент РИСУНОК"},
        ErrorCase{"CardOfNoName",
                  nothing,
                  {"card", "-n", "2"},
                  2,
                  {},
                  "velk3img: card needs its argument NAME",
                  "velk3img: команде card нужен аргумент ТАБЛИЦА"},
        ErrorCase{"UnknownOption",
                  nothing,
                  {"import", "a.png", "--sharpen"},
                  2,
                  {},
                  "velk3img: import has no option --sharpen; its options are -n, --fit, --tv, "
                  "--no-dither, --background, --crop, --even-levels, --column-order, -o, "
                  "--output, -h, --help",
                  "velk3img: у команды import нет ключа --sharpen; её ключи: -n, --fit, --tv, "
                  "--no-dither, --background, --crop, --even-levels, --column-order, -o, "
                  "--output, -h, --help"},
        // The first of several, in the order given, by its name alone.
        ErrorCase{"UnknownOptions",
                  nothing,
                  {"keys", "--sharpen=3", "--blur"},
                  2,
                  {},
                  "velk3img: keys has no option --sharpen; its options are -o, --output, -h, "
                  "--help",
                  "velk3img: у команды keys нет ключа --sharpen; её ключи: -o, --output, -h, "
                  "--help"},
        ErrorCase{"ASecondSource",
                  nothing,
                  {"show", "a.bin", "b.bin", "--terminal"},
                  2,
                  {},
                  "velk3img: show: an argument too many: b.bin",
                  "velk3img: show: лишний аргумент: b.bin"},
        ErrorCase{"ThirdAndFourthSources",
                  nothing,
                  {"extract", "a.bin", "b.bin", "c.bin"},
                  2,
                  {},
                  "velk3img: extract: arguments too many: b.bin c.bin",
                  "velk3img: extract: лишние аргументы: b.bin c.bin"},
        ErrorCase{"PictureNumberOutOfRange",
                  nothing,
                  {"import", "a.png", "-n", "6"},
                  2,
                  {},
                  "velk3img: -n takes a number from 1 to 5, not \"6\"",
                  "velk3img: -n принимает число от 1 до 5, а не \"6\""},
        ErrorCase{"PictureNumberNotANumber",
                  nothing,
                  {"show", "velk3.bin", "-n", "two", "--terminal"},
                  2,
                  {},
                  "velk3img: -n takes a number from 1 to 5, not \"two\"",
                  "velk3img: -n принимает число от 1 до 5, а не \"two\""},
        ErrorCase{"WidthOutOfRange",
                  chip_pair_512,
                  {"show", "G512DS1.bin", "--terminal", "--width", "wide"},
                  2,
                  {},
                  "velk3img: --width takes a number from 1 to 320, not \"wide\"",
                  "velk3img: --width принимает число от 1 до 320, а не \"wide\""},
        ErrorCase{"PictureNumberWithoutItsValue",
                  nothing,
                  {"import", "a.png", "-n"},
                  2,
                  {},
                  "velk3img: -n needs a value: N",
                  "velk3img: после -n нужно значение: НОМЕР"},
        ErrorCase{"TvWithoutItsValue",
                  [](const ScratchFolder& f) { f.write("a.png", source_png()); },
                  {"import", "a.png", "--tv"},
                  2,
                  {"ris1.bin", "ris1.png"},
                  "velk3img: --tv needs a value: pal|ntsc|square",
                  "velk3img: после --tv нужно значение: pal|ntsc|square"},
        ErrorCase{"FitOfAnotherKind",
                  [](const ScratchFolder& f) { f.write("a.png", source_png()); },
                  {"import", "a.png", "--fit", "crop"},
                  2,
                  {"ris1.bin", "ris1.png"},
                  "velk3img: --fit takes fit, fill or stretch, not \"crop\"",
                  "velk3img: --fit принимает fit, fill или stretch, а не \"crop\""},
        // A SECAM set is told which it is.
        ErrorCase{"TvOfASecamSet",
                  [](const ScratchFolder& f) { f.write("a.png", source_png()); },
                  {"import", "a.png", "--tv", "secam"},
                  2,
                  {"ris1.bin", "ris1.png"},
                  "velk3img: --tv takes pal, ntsc or square, not \"secam\": a SECAM set is pal "
                  "(625 lines, as a PAL set)",
                  "velk3img: --tv принимает pal, ntsc или square, а не \"secam\": телевизор SECAM "
                  "— это pal (625 строк, как у PAL)"},
        ErrorCase{"ShowForAnotherSet",
                  chip_pair_512,
                  {"show", "G512DS1.bin", "-o", "x.png", "--tv", "625"},
                  2,
                  {"x.png"},
                  "velk3img: --tv takes pal, ntsc or square, not \"625\"",
                  "velk3img: --tv принимает pal, ntsc или square, а не \"625\""},
        ErrorCase{"OutputWithoutItsValue",
                  nothing,
                  {"extract", "G512DS1.bin", "-o"},
                  2,
                  {},
                  "velk3img: --output needs a value: FOLDER",
                  "velk3img: после --output нужно значение: ПАПКА"},
        ErrorCase{"AFlagGivenAWord",
                  nothing,
                  {"import", "a.png", "--no-dither=never"},
                  2,
                  {},
                  "velk3img: --no-dither takes no value, not \"never\"",
                  "velk3img: --no-dither не принимает значения, а дано \"never\""},
        ErrorCase{"ShowToAFileAndTheTerminal",
                  chip_pair_512,
                  {"show", "G512DS1.bin", "-o", "x.png", "--terminal"},
                  2,
                  {"x.png"},
                  "velk3img: --output cannot be given with --terminal",
                  "velk3img: --output нельзя вместе с --terminal"},
        ErrorCase{"PictureNumberTwice",
                  nothing,
                  {"import", "a.png", "-n", "2", "-n", "3"},
                  2,
                  {},
                  "velk3img: -n is given more than once",
                  "velk3img: ключ -n указан больше одного раза"},
        ErrorCase{"ShowWithNowhereToShow",
                  chip_pair_512,
                  {"show", "G512DS1.bin"},
                  2,
                  {},
                  "velk3img: show needs either -o OUT.png or --terminal",
                  "velk3img: команде show нужен либо -o ФАЙЛ.png, либо --terminal"},
        ErrorCase{"Help", nothing, {"--help"}, 0, {}, "Subcommands:", ""},
        ErrorCase{"HelpOfACommand",
                  nothing,
                  {"import", "--help"},
                  0,
                  {},
                  "  --fit fit|fill|stretch      fit: the whole picture, black bars (the default); "
                  "fill: the screen filled, the overhang cropped; stretch: the whole picture, "
                  "distorted",
                  ""}),
    [](const auto& info) { return std::string(info.param.title); });

}  // namespace
}  // namespace velk::test
