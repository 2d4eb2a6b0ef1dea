// SPDX-License-Identifier: GPL-3.0-or-later
// velk3img's messages: every one of the table says itself in both
// languages with its particulars in their places, and messages made of
// messages (a file's name, a reason within a reason, what the system says)
// come out in the words the user reads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "message.h"

namespace velk::img {
namespace {

// A particular that shows where it lands: text for the odd places, a
// number for the even ones.
Particular sample(int k) {
  // Even places give numbers and odd ones text, so a message with two or more particulars is tried
  // with both kinds. For k = 1 this is the text <1>, for k = 2 the number 7002. The angle brackets
  // keep <1> from being found inside <11>, and the numbers all have four digits, so no sample
  // turns up within another.
  if (k % 2 == 0) return Particular(7000 + k);
  return Particular("<" + std::to_string(k) + ">");
}

// Must mirror sample(): the same k has to give the text that sample(k) leaves in a finished
// message. The number is expected as plain decimal digits, 7002 with no grouping, in both
// languages.
std::string sample_words(int k) {
  return k % 2 == 0 ? std::to_string(7000 + k) : "<" + std::to_string(k) + ">";
}

// Counts overlapping matches too, because each search resumes one byte after the last match: "aa"
// is found twice in "aaa". An empty part would match at each position, so callers pass a non-empty
// one.
std::size_t occurrences(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

bool has_cyrillic(const std::string& text) {
  // Cyrillic letters are U+0400 to U+04FF: lead bytes 0xD0 to 0xD3 in UTF-8.
  for (const char c : text) {
    // Where char is signed, 0xD0 would compare as -48 and the range test below would miss it.
    const auto byte = static_cast<unsigned char>(c);
    // Continuation bytes lie in 0x80 to 0xBF, so they cannot be taken for one of these lead bytes.
    if (byte >= 0xD0 && byte <= 0xD3) return true;
  }
  return false;
}

// Walks the whole table by number, so an id added before MessageId::count is tested without a
// change here. This relies on the ids running from 0 without gaps.
TEST(Messages, EveryOneSaysItselfInBothLanguages) {
  for (int i = 0; i < static_cast<int>(MessageId::count); ++i) {
    const auto id = static_cast<MessageId>(i);
    Message m{id, {}, {}};
    // Places are counted from 1, and the particulars must be pushed in that order, as they are
    // matched to their places by position.
    for (int k = 1; k <= particulars_of(id); ++k) m.particulars.push_back(sample(k));
    const std::string english = said(m, Language::english);
    const std::string russian = said(m, Language::russian);
    // The loop only knows the id as a number; the trace puts the English words into any failure
    // below.
    SCOPED_TRACE(english);
    EXPECT_FALSE(english.empty());
    EXPECT_NE(russian, english);
    // Differing from the English is not enough, since a changed English text would differ too;
    // some Cyrillic must be there.
    EXPECT_TRUE(has_cyrillic(russian)) << russian;
    EXPECT_FALSE(has_cyrillic(english));
    for (const std::string& words : {english, russian}) {
      // Looks for either brace alone, not just a whole placeholder. The samples contain no braces,
      // so one found here comes from the message's own text.
      EXPECT_EQ(words.find_first_of("{}"), std::string::npos) << "a placeholder left: " << words;
      for (int k = 1; k <= particulars_of(id); ++k) {
        // Exactly one: 0 means a language drops the particular, 2 that it says it twice.
        EXPECT_EQ(occurrences(words, sample_words(k)), 1u) << "particular " << k << ": " << words;
      }
    }
  }
}

TEST(Messages, MadeOfMessagesAndNames) {
  // Each message is built once and said in both languages, so a nested reason must be put into
  // words when said, in the language then asked for, and not when it is built. Text given as a
  // particular is not searched for placeholders again: "IDAT: {1} bad {" comes out unchanged.
  const struct {
    const char* title;
    Message message;
    std::string english, russian;
  } cases[] = {
      {"a file's name first", about("Фото.png", message<MessageId::no_such_file>()),
       "Фото.png: no such file", "Фото.png: нет такого файла"},
      {"a name within a name",
       about("keys", about("./ris1.palette", message<MessageId::no_such_folder>())),
       "keys: ./ris1.palette: no such folder", "keys: ./ris1.palette: нет такой папки"},
      {"a reason within a reason",
       about("out/ris1.bin",
             message<MessageId::cannot_be_written>(message<MessageId::no_folder_for_it>("out"))),
       "out/ris1.bin: cannot be written: there is no folder out",
       "out/ris1.bin: не записывается: нет папки out"},
      {"a palette's line within the palette file",
       about("ris2.palette", message<MessageId::word_has_ignored_bits>(12, "0fff", "0eee")),
       "ris2.palette: line 12: 0fff has bits the console ignores; it shows as 0eee",
       "ris2.palette: строка 12: в 0fff есть биты, которых приставка не видит; она покажет "
       "0eee"},
      {"a counted noun in its place",
       message<MessageId::wrote_pictures_of_board>(Count{5, NounId::picture}, "AT29C010"),
       "Wrote 5 pictures of the AT29C010 board.", "Записано с платы AT29C010: 5 рисунков."},
      {"a count within a message within a message",
       about("G010DS2.bin", message<MessageId::partner_length>(Count{1, NounId::byte}, 130924)),
       "G010DS2.bin: 1 byte, should be 130924", "G010DS2.bin: 1 байт, а должно быть 130924"},
      {"the system's words stay as the system says them",
       about("p.png", message<MessageId::cannot_be_read>("Permission denied")),
       "p.png: cannot be read: Permission denied", "p.png: не читается: Permission denied"},
      {"a library's words that look like a placeholder stay as they are",
       message<MessageId::data_damaged>("PNG", "IDAT: {1} bad {"),
       "the PNG data is damaged: IDAT: {1} bad {", "данные PNG повреждены: IDAT: {1} bad {"},
      {"numbers beyond 32 bits and below 0",
       message<MessageId::picture_too_large>(std::int64_t{1} << 40, -3, 30000, 100),
       "the picture says it is 1099511627776 x -3 pixels; velk3img takes at most 30000 pixels a "
       "side and 100 megapixels",
       "рисунок объявляет размер 1099511627776 x -3 точек; velk3img берёт не больше 30000 точек "
       "по стороне и 100 мегапикселей"},
      {"a placeholder within a word",
       about(".", message<MessageId::no_picture_file>(5, "AT29C010")),
       ".: no picture file (ris1.bin to ris5.bin) for the AT29C010 board",
       ".: нет файлов рисунков (с ris1.bin по ris5.bin) для платы AT29C010"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(said(c.message, Language::english), c.english) << c.title;
    EXPECT_EQ(said(c.message, Language::russian), c.russian) << c.title;
  }
}

// The form a number gives its noun: English 1 and the rest; Russian 1,
// 21, 101 ... (but 11, 111); 2-4, 22-24 ... (but 12-14); and the rest.
TEST(Messages, CountedNounsTakeTheFormOfTheirNumber) {
  const struct {
    // 64 bits wide, like the number that counted() is given here.
    std::int64_t number;
    std::string english, russian;
  } cases[] = {
      {0, "0 pictures", "0 рисунков"},       {1, "1 picture", "1 рисунок"},
      {2, "2 pictures", "2 рисунка"},        {4, "4 pictures", "4 рисунка"},
      {5, "5 pictures", "5 рисунков"},       {11, "11 pictures", "11 рисунков"},
      {12, "12 pictures", "12 рисунков"},    {14, "14 pictures", "14 рисунков"},
      {20, "20 pictures", "20 рисунков"},    {21, "21 pictures", "21 рисунок"},
      {22, "22 pictures", "22 рисунка"},     {25, "25 pictures", "25 рисунков"},
      {101, "101 pictures", "101 рисунок"},  {111, "111 pictures", "111 рисунков"},
      {112, "112 pictures", "112 рисунков"}, {1002, "1002 pictures", "1002 рисунка"},
      {-1, "-1 pictures", "-1 рисунок"},     {-12, "-12 pictures", "-12 рисунков"},
  };
  // The Russian form goes by the last two digits of the magnitude: 21 ends in 1 but not in 11, so
  // it takes "рисунок", while 111 ends in 11 and takes "рисунков". The sign is ignored there, so
  // -1 also gives "рисунок"; English keeps its singular for 1 itself, and -1 is "pictures".
  for (const auto& c : cases) {
    EXPECT_EQ(counted({c.number, NounId::picture}, Language::english), c.english);
    EXPECT_EQ(counted({c.number, NounId::picture}, Language::russian), c.russian);
  }
  // Every noun in each of its forms.
  const struct {
    NounId noun;
    // The digit in each field's name is the number it is tried with. 1, 3 and 5 reach the three
    // Russian forms; English needs only 1 and 3. In "picture file" the Russian second word changes
    // as well, so the whole phrase is kept for each form.
    std::string english_1, english_3, russian_1, russian_3, russian_5;
  } nouns[] = {
      {NounId::picture_file, "1 picture file", "3 picture files", "1 файл рисунка",
       "3 файла рисунков", "5 файлов рисунков"},
      {NounId::byte, "1 byte", "3 bytes", "1 байт", "3 байта", "5 байтов"},
      {NounId::line, "1 line", "3 lines", "1 строка", "3 строки", "5 строк"},
  };
  for (const auto& c : nouns) {
    EXPECT_EQ(counted({1, c.noun}, Language::english), c.english_1);
    EXPECT_EQ(counted({3, c.noun}, Language::english), c.english_3);
    EXPECT_EQ(counted({1, c.noun}, Language::russian), c.russian_1);
    EXPECT_EQ(counted({3, c.noun}, Language::russian), c.russian_3);
    EXPECT_EQ(counted({5, c.noun}, Language::russian), c.russian_5);
  }
}

}  // namespace
}  // namespace velk::img
