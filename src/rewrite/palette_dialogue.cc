// SPDX-License-Identifier: GPL-3.0-or-later
#include "rewrite/palette_dialogue.h"

#include <string>

#include "firmware/chip_pair_layout.h"

namespace velk {
namespace {

constexpr int kEnter = 13;

// The value of one character of a group; high selects the upper four bits.
unsigned digit_value(std::uint8_t code, bool high) {
  unsigned value = 0;
  if (code >= '0' && code <= '9') {
    value = code - '0';
  } else if (code >= 'a' && code <= 'f') {
    value = code - 'a' + 10u;
  } else if (code >= 'A' && code <= 'F') {
    value = code - 'A' + 10u;
  } else {
    return code;  // not a hexadecimal character: counts as itself, unshifted
  }
  return high ? value << 4 : value;
}

// "Группа N = ", the prompt of group n.
std::string group_prompt(unsigned n) {
  std::string prompt = "Группа ";
  prompt += std::to_string(n);
  prompt += " = ";
  return prompt;
}

// The end of a group's line: the word as taken, in four capital hex
// digits. Groups 1-9 take one tab more, so that "Введено" stands in the
// same column on every line.
std::string entered_line(unsigned n, std::uint8_t high, std::uint8_t low) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string line = n < 10 ? "\t\tВведено = " : "\tВведено = ";
  for (const std::uint8_t byte : {high, low}) {
    line += kHex[byte >> 4];
    line += kHex[byte & 0xF];
  }
  line += '\n';
  return line;
}

}  // namespace

std::uint8_t perevod(std::uint8_t aa, std::uint8_t bb) {
  return static_cast<std::uint8_t>(digit_value(aa, true) + digit_value(bb, false));
}

bool accepted_key(int code) { return (code >= '0' && code <= '9') || (code >= 'a' && code <= 'f'); }

PaletteWords palette_dialogue(int n, ConsoleInterface& console, const KeyReader& read_key) {
  PaletteWords words{};
  console.printf("\nВведите коэффициенты палитры для рисунка %d, полученные\n", n);
  console.print("из программы ImaGenesis <16 групп по 4 символа в каждой>.\n");
  console.print("Пример: Группа 1 = 0ССС (цифры и латинские буквы)\n");

  for (std::uint8_t x = 1; x <= palette_words; ++x) {
    console.print(group_prompt(x));
    std::uint8_t sname[4] = {0, 0, 0, 0};
    for (int p = 0; p < 4;) {
      const int ch = read_key();
      if (ch == kEnter) break;  // the rest of the group stays zero
      if (!accepted_key(ch)) continue;
      console.put_code(static_cast<unsigned char>(ch));
      sname[p++] = static_cast<std::uint8_t>(ch);
    }
    const std::uint8_t y = perevod(sname[0], sname[1]);
    const std::uint8_t z = perevod(sname[2], sname[3]);
    words[x - 1] = static_cast<std::uint16_t>(y << 8 | z);
    console.print(entered_line(x, y, z));
  }
  return words;
}

}  // namespace velk
