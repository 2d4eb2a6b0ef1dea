// SPDX-License-Identifier: GPL-3.0-or-later
// The letter-case rule of file names that velk3ris, velk3img and the page
// share: the exact name first, else the first in byte order of the names
// that differ from it only in the case of ASCII letters.
#include "files/name_case.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace velk {
namespace {

struct Lookup {
  const char* title;
  std::vector<std::string> names;
  std::string name;
  std::optional<std::size_t> in_any_case;   // name_in_any_case
  std::optional<std::size_t> case_variant;  // case_variant
};

class NameCase : public testing::TestWithParam<Lookup> {};

TEST_P(NameCase, FindsTheNameVelk3risWouldOpen) {
  const Lookup& c = GetParam();
  EXPECT_EQ(name_in_any_case(c.names, c.name), c.in_any_case);
  EXPECT_EQ(case_variant(c.names, c.name), c.case_variant);
}

INSTANTIATE_TEST_SUITE_P(
    Lookups, NameCase,
    testing::Values(
        Lookup{"TheExactNameBeforeAnEarlierVariant",
               {"G010DS1.BIN", "G010DS1.bin"},
               "G010DS1.bin",
               1,
               0},
        // The listing's own order does not count: 'B' (0x42) comes before
        // 'b', 'D' before 'd'.
        Lookup{"TheFirstVariantInByteOrder",
               {"g010ds1.bin", "G010ds1.bin", "G010DS1.BIN", "g010DS1.bin"},
               "G010DS1.bin",
               2,
               2},
        Lookup{"OnlyTheExactName", {"ris1.bin"}, "ris1.bin", 0, std::nullopt},
        Lookup{"NoneAmongOtherNames",
               {"ris1.bin", "ris2.palette", "G010DS11.bin"},
               "G010DS1.bin",
               std::nullopt,
               std::nullopt},
        Lookup{"NoneInAnEmptyFolder", {}, "ris1.bin", std::nullopt, std::nullopt},
        // Cyrillic letters are bytes like any other: not folded, though
        // the ASCII letters beside them are.
        Lookup{"CyrillicLettersNotFolded",
               {"рис1.bin", "Рис1.BIN"},
               "РИС1.bin",
               std::nullopt,
               std::nullopt},
        Lookup{"CyrillicNamesFoundExactly", {"РИС1.bin"}, "РИС1.bin", 0, std::nullopt},
        Lookup{"AsciiFoldedBesideCyrillic", {"РИС1.BIN"}, "РИС1.bin", 0, 0},
        // Bytes 32 apart as the two cases of a letter are, but no letters.
        Lookup{"AtSignIsNoBacktick", {"`010ds1.bin"}, "@010DS1.bin", std::nullopt, std::nullopt},
        Lookup{"BracketIsNoBrace", {"ris1[bin"}, "ris1{bin", std::nullopt, std::nullopt},
        Lookup{"NoPrefixOrLongerName",
               {"G010DS1.bin.bak", "G010DS1.bi"},
               "g010ds1.bin",
               std::nullopt,
               std::nullopt}),
    [](const testing::TestParamInfo<Lookup>& info) { return std::string(info.param.title); });

}  // namespace
}  // namespace velk
