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

inline std::string wrong_length(const std::string& name, unsigned long long has,
                                unsigned long must) {
  return "Неверная длина файла <" + name + "> !\n" + "Имеется " + std::to_string(has) +
         " байтов, должно быть " + std::to_string(must) + " байтов.\n";
}

}  // namespace velk::test

#endif  // VELK_TESTS_SUPPORT_TEXTS_H_
