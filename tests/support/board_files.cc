// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/board_files.h"

#include <cstdio>

#include "support/texts.h"

namespace velk::test {

std::string picture_name(int k) { return "ris" + std::to_string(k) + ".bin"; }

Palette palette_of(int k) {
  Palette p{};
  for (int g = 0; g < 16; ++g) p[g] = static_cast<std::uint16_t>(k * 0x1357 + g * 0x0F1D + 0x0A0B);
  return p;
}

std::string keys_of(const Palette& palette) {
  std::string keys;
  char group[8];
  for (std::uint16_t word : palette) {
    std::snprintf(group, sizeof group, "%04x", unsigned{word});
    keys += group;
  }
  return keys;
}

std::string picture_bytes(int k) {
  std::string bytes(38400, '\xFF');
  if (k == 3) return bytes;
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i + k * 37) & 0xFF);
  return bytes;
}

std::string chip_image(std::uint32_t length, unsigned seed) {
  std::string bytes(length, '\0');
  for (std::uint32_t i = 0; i < length; ++i) {
    bytes[i] = static_cast<char>((i * 13 + (i >> 9) + seed * 71) & 0xFF);
  }
  return bytes;
}

std::string board_chip_image(const SlotPositions& layout, int chip) {
  return chip_image(layout.length, static_cast<unsigned>(chip + 2));
}

std::map<std::string, std::string> board_files(const SlotPositions& layout,
                                               const std::set<int>& pictures) {
  std::map<std::string, std::string> files = {{layout.ds1, board_chip_image(layout, 1)},
                                              {layout.ds2, board_chip_image(layout, 2)}};
  for (int k : pictures) files[picture_name(k)] = picture_bytes(k);
  return files;
}

std::string found_picture(int k) {
  return "Обнаружен файл <" + picture_name(k) + "> длиной 38400 байтов\n";
}

std::string dialogue_header(int n) {
  return "\nВведите коэффициенты палитры для рисунка " + std::to_string(n) +
         ", полученные\n"
         "из программы ImaGenesis <16 групп по 4 символа в каждой>.\n"
         "Пример: Группа 1 = 0ССС (цифры и латинские буквы)\n";
}

std::string group_line(int x, const std::string& typed, std::uint16_t word) {
  char hex[8];
  std::snprintf(hex, sizeof hex, "%04X", unsigned{word});
  return "Группа " + std::to_string(x) + " = " + typed + (x < 10 ? "\t" : "") +
         "\tВведено = " + hex + "\n";
}

std::string full_dialogue(int n, const Palette& palette) {
  std::string text = dialogue_header(n);
  const std::string keys = keys_of(palette);
  for (int g = 0; g < 16; ++g) text += group_line(g + 1, keys.substr(g * 4, 4), palette[g]);
  return text;
}

std::string summary(const SlotPositions& layout, int j) {
  std::string text;
  if (j == 1) text = "\nЗаменен: 1 рисунок";
  if (j > 1 && j < 5) text = "\nЗаменено: " + std::to_string(j) + " рисунка";
  if (j == 5) text = "\nЗаменено: 5 рисунков";
  const std::string n = std::to_string(layout.length);
  return text + "\nСоздан файл <" + layout.ds1_new + "> длиной " + n + " байтов для DS1.\n" +
         "Создан файл <" + layout.ds2_new + "> длиной " + n + " байтов для DS2.\n" +
         "Создан файл <velk3.bin> длиной " + std::to_string(2 * layout.length) +
         " байтов для эмулятора.\n" + kFinalLine;
}

std::string snapshot_differences(const std::map<std::string, std::string>& before,
                                 const std::map<std::string, std::string>& after) {
  std::string text;
  for (const auto& [name, entry] : before) {
    const auto found = after.find(name);
    if (found == after.end()) {
      text += "removed " + name + "\n";
    } else if (found->second != entry) {
      text += "changed " + name + "\n";
    }
  }
  for (const auto& [name, entry] : after) {
    if (before.count(name) == 0) text += "added " + name + "\n";
  }
  return text;
}

}  // namespace velk::test
