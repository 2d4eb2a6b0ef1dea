// SPDX-License-Identifier: GPL-3.0-or-later
// The Russian texts of a run that every front end shows (velk3ris on the
// console, the page in the browser): how the chip pair and the picture
// files are found or refused, and what was made, so that all say exactly
// the same.
#ifndef VELK_TEXT_RUN_TEXTS_H_
#define VELK_TEXT_RUN_TEXTS_H_

#include <cstdint>
#include <string>

namespace velk {

// The help text when no DS1 chip image is found, line by line.
extern const char* const help_text[8];

// "*** ВЕЛК-3 НА БАЗЕ МИКРОСХЕМ AT29C010 ***\n"
std::string board_line(const char* chips);

// "Обнаружен файл <NAME> длиной N байтов\n"
std::string found_line(const char* name, std::uint64_t length);

// "Неверная длина файла <NAME> !\n" and
// "Имеется N байтов, должно быть M байтов.\n"
std::string wrong_length_lines(const char* name, std::uint64_t length, std::uint32_t required);

// "Нельзя открыть файл <NAME>\n"
std::string cannot_open_line(const char* name);

// "Файл <NAME> изменен во время работы программы\n": an input changed
// between its reading and the end of the run.
std::string changed_file_line(const char* name);

// "Заменен: 1 рисунок", "Заменено: 3 рисунка", "Заменено: 5 рисунков":
// pictures replaced, 1 to 5, without line feeds.
std::string replaced_pictures(unsigned j);

// "Создан файл <NAME> длиной N байтов для WHAT.\n", WHAT being "DS1", "DS2"
// or "эмулятора".
std::string created_line(const char* name, std::uint64_t length, const char* what);

// The last line of a run that stops, without a line feed.
inline constexpr const char* stop_line = "Работа программы остановлена досрочно.";

}  // namespace velk

#endif  // VELK_TEXT_RUN_TEXTS_H_
