// SPDX-License-Identifier: GPL-3.0-or-later
// The no-picture end, end to end: the advice, velk3.bin merged from the
// unchanged chip pair, and the failures around velk3.bin.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "support/board.h"
#include "support/program_run.h"
#include "support/texts.h"

namespace velk::test {
namespace {

namespace fs = std::filesystem;

// Runs velk3ris in scratch folders holding chip images and compares its whole output, its exit
// status and the files it leaves. The successful runs must merge the pair into velk3.bin and leave
// the inputs as they were; the failing ones find something at that name that cannot be written as
// a file, and must leave the folder unchanged. Each parameterised test takes a case struct, fills
// the folder from it, records the contents and then starts the program, so the recording has to
// come after the last preparation.
struct NoPictureCase {
  const char* title;
  // The names as written to the folder; they may differ in letter case from the ones the expected
  // output shows.
  const char* ds1_on_disk;
  const char* ds2_on_disk;
  std::uint32_t length;
  std::vector<std::string> arguments;
  std::vector<std::string> also_present;  // picture files the variant ignores
  std::string expected;                   // after the banner
};
// GoogleTest finds this by argument-dependent lookup and prints the title where it would otherwise
// dump the struct's bytes.
void PrintTo(const NoPictureCase& c, std::ostream* os) { *os << c.title; }

// The emulator image holds both chips, so its length is twice that of one: 2 * 130924 = 261848.
const std::string kEnd010 = found_pair("AT29C010", "G010DS1.bin", "G010DS2.bin", 130924) +
                            kAdvice010 + emulator_line(261848) + kFinalLine;
// Likewise 2 * 53788 = 107576.
const std::string kEnd512 = found_pair("AT29C512", "G512DS1.bin", "G512DS2.bin", 53788) +
                            kAdvice512 + emulator_line(107576) + kFinalLine;

class NoPictureEnd : public ::testing::TestWithParam<NoPictureCase> {};

TEST_P(NoPictureEnd, MergesTheUnchangedChipPair) {
  const NoPictureCase& c = GetParam();
  ScratchFolder folder;
  Bytes ds1 = chip_image(c.length, 11);
  Bytes ds2 = chip_image(c.length, 22);
  // The byte-order example: DS2 12 34 and DS1 AB CD give 12 AB 34 CD.
  ds2[0] = '\x12', ds2[1] = '\x34';
  ds1[0] = '\xAB', ds1[1] = '\xCD';
  folder.write(c.ds1_on_disk, ds1);
  folder.write(c.ds2_on_disk, ds2);
  for (const std::string& name : c.also_present) folder.write(name, Bytes(38400, '\x55'));
  // Shorter than the merged image and different from it, so the comparison below fails if the old
  // file is kept or added to.
  folder.write("velk3.bin", "an older emulator image");
  // Recorded before the run and without velk3.bin, the one file the run may change.
  auto inputs = folder.files();
  inputs.erase("velk3.bin");

  RunOptions options;
  options.arguments = c.arguments;
  const RunResult r = run_velk3ris(folder.path(), options);

  EXPECT_EQ(r.output, kBanner + c.expected);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.error_output, "");
  const Bytes rom = folder.read("velk3.bin");
  // None of the four bytes is zero, so the literal compares at its full length.
  EXPECT_EQ(rom.substr(0, 4), "\x12\xAB\x34\xCD");
  // Compared inside EXPECT_TRUE so that a failure prints the message and not two images of over
  // 100000 bytes. DS2 goes first because it supplies the first byte of each word.
  EXPECT_TRUE(rom == interleave(ds2, ds1)) << "velk3.bin differs from the merged chip pair";
  auto after = folder.files();
  after.erase("velk3.bin");
  EXPECT_EQ(after, inputs) << "an input file changed, or another file was created";
}

// The lambda at the end turns titles into test names, so they must be unique and hold nothing but
// ASCII letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    BothVariants, NoPictureEnd,
    ::testing::Values(
        NoPictureCase{"At29c010", "G010DS1.bin", "G010DS2.bin", 130924, {}, {}, kEnd010},
        NoPictureCase{"At29c512", "G512DS1.bin", "G512DS2.bin", 53788, {}, {}, kEnd512},
        NoPictureCase{"At29c512IgnoresPictures2To5",
                      "G512DS1.bin",
                      "G512DS2.bin",
                      53788,
                      {},
                      {"ris2.bin", "ris3.bin", "ris4.bin", "ris5.bin"},
                      kEnd512},
        NoPictureCase{
            "NamesInOtherLetterCase", "g010ds1.bin", "G010DS2.BIN", 130924, {}, {}, kEnd010},
        NoPictureCase{"ArgumentsAreIgnored",
                      "G512DS1.bin",
                      "G512DS2.bin",
                      53788,
                      {"--help", "G010DS1.bin", "-n", "3"},
                      {},
                      kEnd512}),
    [](const auto& info) { return std::string(info.param.title); });

// Both pairs are complete here, so the choice cannot come from a missing file; the output must
// name the AT29C010 pair alone and velk3.bin must be merged from it.
TEST(NoPictureEnd, At29c010PairWinsOverACompleteAt29c512Pair) {
  ScratchFolder folder;
  const Bytes ds1 = chip_image(130924, 1), ds2 = chip_image(130924, 2);
  folder.write("G010DS1.bin", ds1);
  folder.write("G010DS2.bin", ds2);
  folder.write("G512DS1.bin", chip_image(53788, 3));
  folder.write("G512DS2.bin", chip_image(53788, 4));

  const RunResult r = run_velk3ris(folder.path());

  EXPECT_EQ(r.output, kBanner + kEnd010);
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(folder.read("velk3.bin") == interleave(ds2, ds1));
}

// velk3.bin that cannot be written, at the creation probe or at the end.
struct Velk3Case {
  const char* title;
  // Puts the obstacle in place of velk3.bin. A plain function pointer, so the lambdas given for it
  // cannot capture anything.
  void (*prepare)(const ScratchFolder&);
  std::string expected;  // after the banner
};
void PrintTo(const Velk3Case& c, std::ostream* os) { *os << c.title; }

class EmulatorImageFails : public ::testing::TestWithParam<Velk3Case> {};

// The output is compared as a whole, so a success line printed before or after the error fails the
// test too.
TEST_P(EmulatorImageFails, StopsWithStatus1AndNeverClaimsSuccess) {
  const Velk3Case& c = GetParam();
  ScratchFolder folder;
  folder.write("G512DS1.bin", chip_image(53788, 5));
  folder.write("G512DS2.bin", chip_image(53788, 6));
  c.prepare(folder);
  // Taken after prepare, so the obstacle itself must also survive the run.
  const auto before = folder.snapshot();

  const RunResult r = run_velk3ris(folder.path());

  EXPECT_EQ(r.output, kBanner + c.expected);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(snapshot_differences(before, folder.snapshot()), "");
}

// Both cases expect the pair to be reported first and the refusal after it. An ordinary open of a
// FIFO for writing waits for a reader, and there is none here, so the second case also requires
// that the program does not hang.
INSTANTIATE_TEST_SUITE_P(
    Velk3Bin, EmulatorImageFails,
    ::testing::Values(
        Velk3Case{"IsADirectory",
                  [](const ScratchFolder& f) { fs::create_directory(f / "velk3.bin"); },
                  found_pair("AT29C512", "G512DS1.bin", "G512DS2.bin", 53788) +
                      "Нельзя создать файл <velk3.bin>\n" + kStopLine},
        Velk3Case{"IsAFifo",
                  [](const ScratchFolder& f) { ::mkfifo((f / "velk3.bin").c_str(), 0644); },
                  found_pair("AT29C512", "G512DS1.bin", "G512DS2.bin", 53788) +
                      "Нельзя создать файл <velk3.bin>\n" + kStopLine}),
    [](const auto& info) { return std::string(info.param.title); });

}  // namespace
}  // namespace velk::test
