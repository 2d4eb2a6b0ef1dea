// SPDX-License-Identifier: GPL-3.0-or-later
#include "russian_messages.h"

#include <optional>
#include <string_view>
#include <vector>

namespace velk::img {
namespace {

// A message's English form: its text, with %* for any text, %d for a
// number and %s for a word (no spaces) where the message has its particulars;
// its Russian form, with $1 ... for those particulars in order and $R for the
// last of them, itself translated.
struct Rule {
  const char* english;
  const char* russian;
};

bool matches(std::string_view text, const char* pattern, std::vector<std::string>* parts) {
  if (*pattern == '\0') return text.empty();
  if (pattern[0] == '%' && (pattern[1] == '*' || pattern[1] == 'd' || pattern[1] == 's')) {
    const char kind = pattern[1];
    // The shortest part that lets the rest match (a number or word: at least one character).
    for (std::size_t n = kind == '*' ? 0 : 1; n <= text.size(); ++n) {
      const char c = text[n - (n > 0 ? 1 : 0)];
      if (n > 0 && ((kind == 'd' && (c < '0' || c > '9')) || (kind == 's' && c == ' '))) break;
      parts->emplace_back(text.substr(0, n));
      if (matches(text.substr(n), pattern + 2, parts)) return true;
      parts->pop_back();
    }
    return false;
  }
  return !text.empty() && text[0] == *pattern && matches(text.substr(1), pattern + 1, parts);
}

const Rule kRules[] = {
    // Files and folders.
    {"no such file", "нет такого файла"},
    {"no such file, for %*", "нет такого файла, а он нужен для $1"},
    {"a folder, not a file", "это папка, а не файл"},
    {"cannot be read: %*", "не читается: $1"},
    {"cannot be written: there is no folder %*", "не записывается: нет папки $1"},
    {"cannot be written: something other than a file stands there",
     "не записывается: на его месте стоит не файл"},
    {"cannot be written: it is a file this command reads",
     "не записывается: это файл, который команда читает"},
    {"cannot be written: another program is writing in its folder",
     "не записывается: в его папке сейчас пишет другая программа"},
    {"cannot be written: %*", "не записывается: $1"},
    {"no such folder (-o names a folder that is there)",
     "нет такой папки (-o называет папку, которая есть)"},
    {"no such folder", "нет такой папки"},
    {"the keys cannot be written to standard output", "клавиши не выводятся в стандартный вывод"},
    // Pictures from outside.
    {"not a picture velk3img reads (JPEG, PNG, GIF or WebP)",
     "это не рисунок, который читает velk3img (JPEG, PNG, GIF или WebP)"},
    {"a BMP picture: velk3img reads JPEG, PNG, GIF and WebP; save it as PNG first",
     "рисунок BMP: velk3img читает JPEG, PNG, GIF и WebP; сначала сохраните его как PNG"},
    {"the picture says it is %d x %d pixels; velk3img takes at most %d pixels a "
     "side and %d megapixels",
     "рисунок объявляет размер $1 x $2 точек; velk3img берёт не больше $3 точек по стороне "
     "и $4 мегапикселей"},
    {"the file is %d MiB; velk3img reads pictures of %d MiB at most",
     "файл занимает $1 МиБ; velk3img читает рисунки не больше $2 МиБ"},
    {"the %s data is damaged: more than %d scans", "данные $1 повреждены: больше $2 проходов"},
    {"the GIF data is damaged: the picture has no colour table",
     "данные GIF повреждены: у рисунка нет таблицы цветов"},
    {"the %s data is damaged: the file ends too early",
     "данные $1 повреждены: файл кончается раньше времени"},
    {"the WebP data is damaged: a broken bitstream", "данные WebP повреждены: поток испорчен"},
    {"the WebP data is damaged: a feature libwebp does not support",
     "данные WebP повреждены: в них то, чего libwebp не умеет"},
    {"the WebP data is damaged: it cannot be decoded",
     "данные WebP повреждены: их нельзя декодировать"},
    {"the %s data is damaged: %*", "данные $1 повреждены: $2"},
    {"the GIF file holds no picture", "в файле GIF нет рисунка"},
    {"the JPEG file needs more memory to decode than velk3img takes (%d MiB)",
     "для декодирования файла JPEG нужно больше памяти, чем берёт velk3img ($1 МиБ)"},
    {"out of memory decoding the WebP file", "не хватает памяти для декодирования файла WebP"},
    {"out of memory", "не хватает памяти"},
    {"libwebp cannot be used", "libwebp не работает"},
    // Picture files, chip images and palettes.
    {"%d bytes, not a picture file (%d bytes), nor a chip image or velk3.bin",
     "$1 байтов: это не файл рисунка ($2 байтов), не прошивка и не velk3.bin"},
    {"%d bytes, a chip image of the %s board has %d", "$1 байтов, а в прошивке платы $2 их $3"},
    {"%d bytes, should be %d", "$1 байтов, а должно быть $2"},
    {"%d bytes; a picture file is %d", "$1 байтов, а в файле рисунка их $2"},
    {"neither a chip image (G010DS1.bin, G512DS11.bin, ...) nor velk3.bin",
     "это не прошивка (G010DS1.bin, G512DS11.bin, ...) и не velk3.bin"},
    {"picture %d: the %s board has only picture 1",
     "рисунок $1: на плате $2 есть только рисунок 1"},
    {"picture %d: the %s board has pictures 1 to %d", "рисунок $1: на плате $2 рисунки с 1 по $3"},
    {"not a palette file: %*", "не файл палитры: $R"},
    {"more than 16 lines", "больше 16 строк"},
    {"it has %d lines, not 16", "строк в нём $1, а не 16"},
    {"line %d is not four small hexadecimal characters (0-9, a-f)",
     "строка $1 — не четыре малых шестнадцатеричных знака (0-9, a-f)"},
    {"line %d, %s, has bits the console ignores: a palette word is 0 and three even "
     "digits (0 2 4 6 8 a c e), blue, green, red",
     "строка $1, $2, содержит биты, которых приставка не видит: слово палитры — это 0 и три "
     "чётные цифры (0 2 4 6 8 a c e): синий, зелёный, красный"},
    {"no chip pair (G010DS1.bin or G512DS1.bin) for velk3ris to read",
     "нет прошивок (G010DS1.bin или G512DS1.bin), которые читает velk3ris"},
    {"no picture file (ris1.bin to ris%d.bin) for the %s board",
     "нет файлов рисунков (с ris1.bin по ris$1.bin) для платы $2"},
    // The command line.
    {"show needs either -o OUT.png or --terminal", "show нужен либо -o OUT.png, либо --terminal"},
    {"%d pictures from number %d do not fit: the generator holds pictures 1 to 5",
     "рисунков $1, с номера $2 они не помещаются: в генераторе рисунки с 1 по 5"},
    {"--background: a colour is six hexadecimal digits, RRGGBB (000000 black, ffffff "
     "white): %*",
     "--background: цвет — это шесть шестнадцатеричных цифр RRGGBB (000000 — чёрный, "
     "ffffff — белый): $1"},
    {"Run with --help for more information.", "Подробнее: --help."},
    {"A subcommand is required", "Нужна команда: import, show, extract или keys"},
    {"The following argument was not expected: %*", "Лишний аргумент: $1"},
    {"The following arguments were not expected: %*", "Лишние аргументы: $1"},
    {"%s: Value %s not in range %s to %s", "$1: значение $2 не в пределах от $3 до $4"},
    {"%s is required", "$1 обязателен"},
    {"%s excludes %s", "$1 нельзя вместе с $2"},
    {"%s: %s not in {%*}", "$1: $2 — не из {$3}"},
    {"Could not convert: %s = %*", "Не число: $1 = $2"},
    {"%s: %d required %s missing", "$1: не хватает значения ($3)"},
};

std::optional<std::string> translate_part(const std::string& text) {
  for (const Rule& rule : kRules) {
    std::vector<std::string> m;
    if (!matches(text, rule.english, &m)) continue;
    std::string out;
    for (const char* c = rule.russian; *c != '\0'; ++c) {
      if (c[0] == '$' && c[1] == 'R') {
        const std::string last = m.empty() ? std::string() : m.back();
        out += translate_part(last).value_or(last);
        ++c;
      } else if (c[0] == '$' && c[1] >= '1' && c[1] <= '9') {
        const auto k = static_cast<std::size_t>(c[1] - '1');
        if (k < m.size()) out += m[k];
        ++c;
      } else {
        out += *c;
      }
    }
    return out;
  }
  return std::nullopt;
}

// The message as "FILE: FILE: part": the longest known part at its end.
std::optional<std::string> translate(const std::string& english) {
  std::size_t at = 0;
  for (;;) {
    if (auto part = translate_part(english.substr(at))) return english.substr(0, at) + *part;
    const std::size_t next = english.find(": ", at);
    if (next == std::string::npos) return std::nullopt;
    at = next + 2;
  }
}

}  // namespace

std::string in_russian(const std::string& english) { return translate(english).value_or(english); }

bool known_message(const std::string& english) { return translate(english).has_value(); }

}  // namespace velk::img
