// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/code_page.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>
#include <vector>

namespace velk::code_page {
namespace {

// The table is checked against the C library's own converter.
TEST(CodePage, EveryCodeAgreesWithIconv) {
  iconv_t cd = iconv_open("UTF-32LE", "CP866");
  ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
  for (int code = 0; code < 256; ++code) {
    char in = static_cast<char>(code);
    char32_t out = 0;
    char* src = &in;
    char* dst = reinterpret_cast<char*>(&out);
    std::size_t src_left = 1, dst_left = sizeof out;
    ASSERT_NE(iconv(cd, &src, &src_left, &dst, &dst_left), static_cast<std::size_t>(-1));
    EXPECT_EQ(cp866_to_unicode(static_cast<unsigned char>(code)), out) << "code " << code;
    EXPECT_EQ(unicode_to_cp866(out), code) << "code " << code;
  }
  iconv_close(cd);
}

TEST(CodePage, KeysOfTheDialogue) {
  EXPECT_EQ(unicode_to_cp866(U'т'), 226);
  EXPECT_EQ(unicode_to_cp866(U'┬'), 194);
  EXPECT_EQ(unicode_to_cp866(U'С'), 145);
  EXPECT_EQ(unicode_to_cp866(U'Т'), 146);
  EXPECT_EQ(unicode_to_cp866(U'€'), unmapped_code);
  EXPECT_NE(unmapped_code, 0);
}

TEST(CodePage, Utf8TextToCp866) {
  EXPECT_EQ(utf8_to_cp866("Группа 1 = 0ССС\t\n"), "\x83\xE0\xE3\xAF\xAF\xA0 1 = 0\x91\x91\x91\t\n");
  EXPECT_EQ(utf8_to_cp866("a€b"), "a?b");
}

std::u32string decode(const std::string& bytes) {
  Utf8Decoder decoder;
  std::u32string out;
  for (char b : bytes) {
    char32_t chars[2];
    const int n = decoder.feed(static_cast<unsigned char>(b), chars);
    out.append(chars, chars + n);
  }
  if (decoder.reset()) out += Utf8Decoder::replacement;
  return out;
}

TEST(Utf8Decoder, GoodAndBrokenSequences) {
  constexpr char32_t R = Utf8Decoder::replacement;
  struct Case {
    std::string bytes;
    std::u32string chars;
  };
  const std::vector<Case> cases = {
      {"a", U"a"},
      {"\xD1\x82", U"т"},
      {"\xE2\x94\xAC", U"┬"},
      {"\xF0\x9F\x98\x80", U"\U0001F600"},
      {"\xD1"
       "a",
       {R, U'a'}},  // cut short by ASCII, which survives
      {"\xE2\x94"
       "\xD1\x82",
       {R, U'т'}},                // cut short by a new character
      {"\x80", {R}},              // stray continuation byte
      {"\xC0\x80", {R, R}},       // lead byte UTF-8 never uses
      {"\xE0\x80\x80", {R}},      // overlong
      {"\xED\xA0\x80", {R}},      // surrogate
      {"\xF4\x90\x80\x80", {R}},  // above U+10FFFF
      {"\xD1", {R}},              // cut short by the end
  };
  for (const Case& c : cases) EXPECT_EQ(decode(c.bytes), c.chars) << c.bytes;
}

}  // namespace
}  // namespace velk::code_page
