// SPDX-License-Identifier: GPL-3.0-or-later
// The console texts the end-to-end tests expect, written out byte for byte.
#ifndef VELK_TESTS_SUPPORT_TEXTS_H_
#define VELK_TESTS_SUPPORT_TEXTS_H_

#include <string>

namespace velk::test {

inline const std::string kBanner =
    "=====Программа замены рисунков в файлах для ВЕЛК-3=====\n"
    "     (velk3ris, свободная программа для генератора ВЕЛК-3, 2026 г., версия 1b)\n\n";

inline const std::string kStopLine = "Работа программы остановлена досрочно.";
inline const std::string kFinalLine = "Работа программы завершена.";
// What the program sends a terminal after its last line: the attributes
// reset, the line ended when it was left open, and the screen erased from
// there on. kScreenRestored follows an open line, kScreenRestoredAfterLineEnd
// a line already ended.
inline const std::string kScreenRestored = "\x1b[0m\n\x1b[J";
inline const std::string kScreenRestoredAfterLineEnd = "\x1b[0m\x1b[J";

inline const std::string kHelpText =
    "В текущей папке отсутствуют файлы <G010DS1.bin>, <G512DS1.bin>.\n"
    "Это бинарные прошивки двух микросхем FLASH-ПЗУ, необходимых\n"
    "для генератора испытательных телевизионных сигналов (ВЕЛК)\n"
    "на базе игровой видеоприставки SEGA Mega Drive-II.\n"
    "Файлы <G010DS1.bin>, <G512DS1.bin> можно загрузить из Интернета\n"
    "с сайта разработчиков генератора ВЕЛК-3 (из архива программ\n"
    "этого сайта, в разделе прошивок генератора).\n"
    "Работа программы завершена.\n";

// What the chip pair detection prints for a good pair.
inline std::string found_pair(const std::string& chips, const std::string& ds1,
                              const std::string& ds2, unsigned long length) {
  const std::string n = std::to_string(length);
  return "*** ВЕЛК-3 НА БАЗЕ МИКРОСХЕМ " + chips + " ***\n" + "Обнаружен файл <" + ds1 +
         "> длиной " + n + " байтов\n" + "Обнаружен файл <" + ds2 + "> длиной " + n + " байтов\n";
}

inline const std::string kAdvice010 =
    "\nРисунки 1-5 не были найдены в текущей папке.\n"
    "Скопируйте файлы рисунков для ВЕЛК-3 <ris1.bin>-<ris5.bin>\n"
    "в текущую папку и запустите еще раз настоящую программу.\n";
inline const std::string kAdvice512 =
    "\nРисунок 1 не был найден в текущей папке.\n"
    "Скопируйте файл рисунка экрана для ВЕЛК-3 <ris1.bin>\n"
    "в текущую папку и запустите еще раз настоящую программу.\n";

// The no-picture end's line on velk3.bin.
inline std::string emulator_line(unsigned long bytes) {
  return "\nСоздан файл <velk3.bin> длиной " + std::to_string(bytes) + " байтов для эмулятора.\n";
}

// The progress line of picture k.
inline std::string progress(int k) {
  return "\nОбработка рисунка " + std::to_string(k) + ", подождите";
}

inline std::string wrong_length(const std::string& name, unsigned long long has,
                                unsigned long must) {
  return "Неверная длина файла <" + name + "> !\n" + "Имеется " + std::to_string(has) +
         " байтов, должно быть " + std::to_string(must) + " байтов.\n";
}

}  // namespace velk::test

#endif  // VELK_TESTS_SUPPORT_TEXTS_H_
