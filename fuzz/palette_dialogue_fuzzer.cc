// SPDX-License-Identifier: GPL-3.0-or-later
// Drives the confirmation question and the palette dialogues with arbitrary
// key streams, through the program's own key filter and perevod, and checks
// the result against an independent model: the answer, every palette word
// written (high byte to DS2, low byte to DS1), exactly one source byte pair
// read for each word written, and that the dialogue ends when the keys do.
//
// Input: byte 0 chooses the number of dialogues (1-5) and whether the
// question is asked; every further byte is one key code.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "rewrite/palette_dialogue.h"
#include "rewrite/rewrite_pass.h"
#include "support/dialogue_model.h"
#include "support/memory_console.h"

namespace {

struct EndOfKeys {};

const std::uint8_t* g_keys = nullptr;
std::size_t g_left = 0;

// The key source: the fuzz input, and when it ends, out of the dialogue.
int next_key() {
  if (g_left == 0) throw EndOfKeys{};
  --g_left;
  return *g_keys++;
}

void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "model disagrees: %s\n", what);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const int dialogues = data[0] % 5 + 1;
  const bool question = (data[0] & 0x80) != 0;
  const std::vector<int> codes(data + 1, data + size);
  const velk::test::DialogueOutcome expected =
      velk::test::model_dialogues(codes, question, dialogues);

  g_keys = data + 1;
  g_left = size - 1;
  bool answered_no = false, ran_out = false;
  std::vector<velk::PaletteWords> taken;  // the dialogues that came to their end
  velk::test::MemoryConsole console;      // the dialogue's text is of no interest here
  try {
    if (question) answered_no = velk::answers_no(next_key());
    for (int n = 1; n <= dialogues && !answered_no; ++n) {
      taken.push_back(velk::palette_dialogue(n, console, next_key));
    }
  } catch (const EndOfKeys&) {
    ran_out = true;
  }

  check(answered_no == expected.answered_no, "the answer");
  check(ran_out == expected.keys_ran_out, "where the keys ran out");
  // The model counts every group that was finished, also in a dialogue the
  // keys ran out in; only whole dialogues give their words.
  const std::size_t whole = 16 * taken.size();
  check(expected.words.size() >= whole && expected.words.size() < whole + 16,
        "the number of words taken");
  for (std::size_t i = 0; i < whole; ++i) {
    const std::uint16_t word = taken[i / 16][i % 16];
    check((word >> 8) == expected.words[i].high, "a high byte");
    check((word & 0xFF) == expected.words[i].low, "a low byte");
  }
  check(g_left == codes.size() - expected.keys_used, "the keys taken");
  if (!ran_out && !answered_no) {
    check(taken.size() == static_cast<std::size_t>(dialogues), "every dialogue");
  }
  return 0;
}
