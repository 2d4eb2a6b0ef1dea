// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/run_texts.h"

namespace velk {

// No address of the firmware's site is given here on purpose: the program
// names no address it cannot vouch for, and describes where to look instead.
const char* const help_text[8] = {
    "В текущей папке отсутствуют файлы <G010DS1.bin>, <G512DS1.bin>.\n",
    "Это бинарные прошивки двух микросхем FLASH-ПЗУ, необходимых\n",
    "для генератора испытательных телевизионных сигналов (ВЕЛК)\n",
    "на базе игровой видеоприставки SEGA Mega Drive-II.\n",
    "Файлы <G010DS1.bin>, <G512DS1.bin> можно загрузить из Интернета\n",
    "с сайта разработчиков генератора ВЕЛК-3 (из архива программ\n",
    "этого сайта, в разделе прошивок генератора).\n",
    "Работа программы завершена.\n",
};

std::string board_line(const char* chips) {
  // The first literal is made a std::string because two character pointers cannot be joined with
  // +.
  return std::string("*** ВЕЛК-3 НА БАЗЕ МИКРОСХЕМ ") + chips + " ***\n";
}

std::string found_line(const char* name, std::uint64_t length) {
  return std::string("Обнаружен файл <") + name + "> длиной " + std::to_string(length) +
         " байтов\n";
}

std::string wrong_length_lines(const char* name, std::uint64_t length, std::uint32_t required) {
  // One string carries both lines, with the break after the exclamation mark, so a caller prints
  // them together and in order.
  return std::string("Неверная длина файла <") + name + "> !\nИмеется " + std::to_string(length) +
         " байтов, должно быть " + std::to_string(required) + " байтов.\n";
}

std::string cannot_open_line(const char* name) {
  return std::string("Нельзя открыть файл <") + name + ">\n";
}

std::string changed_file_line(const char* name) {
  return std::string("Файл <") + name + "> изменен во время работы программы\n";
}

// Russian grammar picks the words: 1 takes the singular participle and noun, 2 to 4 the genitive
// singular, 5 the genitive plural. So j = 3 gives "Заменено: 3 рисунка". Counts from 21 on would
// need further cases, as 21 takes the singular again.
std::string replaced_pictures(unsigned j) {
  const std::string count = std::to_string(j);
  if (j == 1) return "Заменен: " + count + " рисунок";
  return "Заменено: " + count + (j < 5 ? " рисунка" : " рисунков");
}

std::string created_line(const char* name, std::uint64_t length, const char* what) {
  // `what` follows "для", so a Russian word passed here must already be in the genitive, as
  // "эмулятора" is; names such as "DS1" go in unchanged.
  return std::string("Создан файл <") + name + "> длиной " + std::to_string(length) +
         " байтов для " + what + ".\n";
}

}  // namespace velk
