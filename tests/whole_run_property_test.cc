// SPDX-License-Identifier: GPL-3.0-or-later
// Whole runs with random boards, picture sets and key streams, piped into
// the built program. Each run must end in time with status 0 or 1, exactly
// as an independent model of the dialogue predicts; a finished run's new
// chip images must have the source length, hold the pictures and the typed
// palettes in their slots and equal the source everywhere else; the sources
// never change. The seed is printed: VELK_PROPERTY_SEED=N replays a run set,
// VELK_PROPERTY_RUNS=N sets how many runs it has.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "support/board.h"
#include "support/dialogue_model.h"
#include "support/program_run.h"
#include "support/texts.h"

namespace velk::test {
namespace {

unsigned long env_number(const char* name, unsigned long fallback) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::strtoul(value, nullptr, 10) : fallback;
}

// One key: the bytes piped in (UTF-8) and the code the program judges.
struct Key {
  std::string bytes;
  int code;
};

const std::vector<Key> kAnswers = {{"y", 'y'},  {"Y", 'Y'}, {"\r", 13},   {" ", ' '},
                                   {"N", 'N'},  {"n", 'n'}, {"т", 0xE2},  {"┬", 0xC2},
                                   {"Т", 0x92}, {"\n", 10}, {"\x1b", 27}, {"1", '1'}};

Key random_key(std::mt19937& rng) {
  const std::string accepted = "0123456789abcdef";
  const std::string refused = "ABCDEFGgz \t\n\x1b[~!";
  switch (rng() % 10) {
    case 0:
      return {"\r", 13};
    case 1: {
      const char c = refused[rng() % refused.size()];
      return {std::string(1, c), static_cast<unsigned char>(c)};
    }
    case 2:
      return rng() % 2 ? Key{"С", 0x91} : Key{"ё", 0xF1};
    default: {
      const char c = accepted[rng() % accepted.size()];
      return {std::string(1, c), static_cast<unsigned char>(c)};
    }
  }
}

// Whether the Windows program, reading its piped keys as code page 866,
// takes them for UTF-8 instead: it decides at the first byte that is not
// ASCII, and takes UTF-8 when a well-formed UTF-8 sequence starts there
// (code page 866's box drawing ┬ and Cyrillic С are C2 91, the UTF-8 of
// U+0091), as it says it does. The model knows the code page only.
bool taken_for_utf8(const Bytes& keys) {
  std::size_t at = 0;
  while (at < keys.size() && static_cast<unsigned char>(keys[at]) < 0x80) ++at;
  if (at == keys.size()) return false;
  auto byte = [&](std::size_t k) {
    return at + k < keys.size() ? static_cast<unsigned char>(keys[at + k]) : 0U;
  };
  auto continuation = [](unsigned b, unsigned low = 0x80, unsigned high = 0xBF) {
    return b >= low && b <= high;
  };
  const unsigned lead = byte(0);
  if (lead >= 0xC2 && lead <= 0xDF) return continuation(byte(1));
  if (lead == 0xE0) return continuation(byte(1), 0xA0) && continuation(byte(2));
  if (lead == 0xED) return continuation(byte(1), 0x80, 0x9F) && continuation(byte(2));
  if (lead >= 0xE1 && lead <= 0xEF) return continuation(byte(1)) && continuation(byte(2));
  if (lead == 0xF0)
    return continuation(byte(1), 0x90) && continuation(byte(2)) && continuation(byte(3));
  if (lead >= 0xF1 && lead <= 0xF3)
    return continuation(byte(1)) && continuation(byte(2)) && continuation(byte(3));
  if (lead == 0xF4)
    return continuation(byte(1), 0x80, 0x8F) && continuation(byte(2)) && continuation(byte(3));
  return false;
}

bool outside_slots_equal(const Bytes& made, const Bytes& source, const SlotPositions& layout,
                         const std::set<int>& pictures) {
  for (std::uint32_t k = 0; k < made.size(); ++k) {
    bool in_slot = false;
    for (int p : pictures) {
      const std::uint32_t picture = layout.picture_first[p - 1];
      const std::uint32_t palette = layout.palette_first[p - 1];
      in_slot =
          in_slot || (k >= picture && k < picture + 19200) || (k >= palette && k < palette + 16);
    }
    if (!in_slot && made[k] != source[k]) return false;
  }
  return true;
}

TEST(WholeRunProperty, RandomRunsEndAsTheModelSaysAndTouchOnlyTheirSlots) {
  const unsigned long seed = env_number("VELK_PROPERTY_SEED", std::random_device{}());
  const unsigned long runs = env_number("VELK_PROPERTY_RUNS", 80);
  std::cout << "property seed " << seed << " (VELK_PROPERTY_SEED=" << seed << " replays these "
            << runs << " runs)\n";
  RecordProperty("seed", std::to_string(seed));
  std::mt19937 rng(static_cast<std::mt19937::result_type>(seed));

  for (unsigned long run = 0; run < runs; ++run) {
    SCOPED_TRACE("seed " + std::to_string(seed) + ", run " + std::to_string(run));
    const SlotPositions& layout = rng() % 2 ? kAt29c010 : kAt29c512;
    std::set<int> pictures;
    for (int k = 1; k <= layout.pictures; ++k) {
      if (rng() % 2) pictures.insert(k);
    }
    Board board(layout, pictures);
    const bool question = pictures.count(1) != 0;

    std::string input;
    std::vector<int> codes;
    if (question) {
      const Key& answer = rng() % 4 ? kAnswers[rng() % 4] : kAnswers[rng() % kAnswers.size()];
      input += answer.bytes;
      codes.push_back(answer.code);
    }
    // Enough keys for every group most of the time; too few now and then.
    const std::size_t needed = pictures.size() * 16 * 5;
    const std::size_t count = rng() % 5 == 0 ? rng() % (needed + 1) : needed + rng() % 40;
    for (std::size_t i = 0; i < count; ++i) {
      const Key key = random_key(rng);
      if (key.code == 10 && !input.empty() && input.back() == '\r') {
        codes.back() = 10;  // piped in, CR LF is one line end: the single code 10
      } else {
        codes.push_back(key.code);
      }
      input += key.bytes;
    }

    // Keys the Windows program reads as UTF-8, by the rule it states, are
    // beyond the model (a run in about a thousand).
    if (program_speaks_cp866() && taken_for_utf8(to_cp866(input))) continue;

    const auto before = board.folder().snapshot();
    const RunResult r =
        run_velk3ris(board.folder().path(), {.input = input, .timeout_seconds = 30});
    ASSERT_TRUE(r.status == 0 || r.status == 1) << "status " << r.status << r.error_output;
    EXPECT_TRUE(board.inputs_unchanged());
    if (pictures.empty()) {
      EXPECT_EQ(r.status, 0);
      continue;
    }

    const DialogueOutcome model =
        model_dialogues(codes, question, static_cast<int>(pictures.size()));
    if (model.answered_no) {
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(snapshot_differences(before, board.folder().snapshot()), "")
          << "a stopped run changed the folder";
      continue;
    }
    if (model.keys_ran_out) {
      EXPECT_EQ(r.status, 1);
      EXPECT_TRUE(r.output.ends_with(
          "Ввод с клавиатуры закончился раньше, чем были введены все данные.\n" + kStopLine))
          << r.output.substr(r.output.size() > 400 ? r.output.size() - 400 : 0);
      EXPECT_EQ(snapshot_differences(before, board.folder().snapshot()), "")
          << "a stopped run changed the folder";
      continue;
    }
    ASSERT_EQ(r.status, 0) << r.output;
    std::map<int, Palette> palettes;
    std::size_t word = 0;
    for (int k : pictures) {
      for (int g = 0; g < 16; ++g, ++word) {
        palettes[k][g] =
            static_cast<std::uint16_t>(model.words[word].high << 8 | model.words[word].low);
      }
    }
    const auto [ds1, ds2] = board.expected_new_images(palettes);
    const Bytes made1 = board.folder().read(layout.ds1_new);
    const Bytes made2 = board.folder().read(layout.ds2_new);
    ASSERT_EQ(made1.size(), layout.length);
    ASSERT_EQ(made2.size(), layout.length);
    EXPECT_TRUE(outside_slots_equal(made1, board.folder().read(layout.ds1), layout, pictures));
    EXPECT_TRUE(outside_slots_equal(made2, board.folder().read(layout.ds2), layout, pictures));
    EXPECT_TRUE(made1 == ds1 && made2 == ds2) << "a slot differs from what was typed";
    EXPECT_TRUE(board.folder().read("velk3.bin") == interleave(ds2, ds1));
  }
}

}  // namespace
}  // namespace velk::test
