// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/fault_table.h"

#include <gtest/gtest.h>

#include <iterator>

#include "support/texts.h"

namespace velk::test {
namespace {

// A: AT29C010 with pictures 1 and 2; B: AT29C512 with its picture;
// C and D: the same boards without pictures; E: AT29C010 with all five.
const FaultScenario kScenarios[] = {{&kAt29c010, {1, 2}},
                                    {&kAt29c512, {1}},
                                    {&kAt29c010, {}},
                                    {&kAt29c512, {}},
                                    {&kAt29c010, {1, 2, 3, 4, 5}}};
enum { A, B, C, D, E };

constexpr long L010 = 130924, L512 = 53788;
constexpr long kAbsent = -1;

const std::string kUnreadable[] = {"remove", "dir", "dangling", "fifo"};

// Pieces of the normal transcripts.
std::string ds1_found(const SlotPositions& l) {
  return "*** ВЕЛК-3 НА БАЗЕ МИКРОСХЕМ " + l.chips + " ***\nОбнаружен файл <" + l.ds1 +
         "> длиной " + std::to_string(l.length) + " байтов\n";
}
std::string cannot_open(const std::string& name) { return "Нельзя открыть файл <" + name + ">\n"; }
std::string cannot_create(const std::string& name) {
  return "Нельзя создать файл <" + name + ">\n";
}
std::string write_failed(const std::string& name) {
  return "Ошибка записи в файл <" + name + ">\n";
}

const std::string A0 = kBanner + found_pair("AT29C010", "G010DS1.bin", "G010DS2.bin", L010);
const std::string A1 = A0 + found_picture(1) + found_picture(2);
const std::string A2 = A1 + "\nПроизвести замену рисунков <Y/N>? ";
const std::string A3 = A2 + progress(1) + "...." + progress(2);
const std::string A4 =
    A3 + "......" + full_dialogue(1, palette_of(1)) + full_dialogue(2, palette_of(2));
const std::string A5 = A4 + "\nЗаменено: 2 рисунка";
const std::string kAllA = A4 + summary(kAt29c010, 2);

const std::string B0 = kBanner + found_pair("AT29C512", "G512DS1.bin", "G512DS2.bin", L512);
const std::string B1 = B0 + found_picture(1);
const std::string B2 = B1 + "\nПроизвести замену рисунка 1 <Y/N>? ";
const std::string B3 = B2 + progress(1) + "....";
const std::string B4 = B3 + full_dialogue(1, palette_of(1));
const std::string B5 = B4 + "\nЗаменен: 1 рисунок";

const std::string C0 = A0 + kAdvice010;
const std::string D0 = B0 + kAdvice512;

const std::string E0 = A0 + found_picture(1) + found_picture(2) + found_picture(3);
const std::string E1 = E0 + found_picture(4) + found_picture(5);
const std::string E2 = E1 + "\nПроизвести замену рисунков <Y/N>? ";
const std::string E3 = E2 + progress(1) + "...." + progress(2) + progress(3);

const std::string S = kStopLine;
std::map<std::string, long> outputs_a(long ds11, long ds22, long velk3) {
  return {{"G010DS11.bin", ds11}, {"G010DS22.bin", ds22}, {"velk3.bin", velk3}};
}
std::map<std::string, long> outputs_b(long ds11, long ds22, long velk3) {
  return {{"G512DS11.bin", ds11}, {"G512DS22.bin", ds22}, {"velk3.bin", velk3}};
}

std::vector<std::string> unreadable() {
  return std::vector<std::string>(std::begin(kUnreadable), std::end(kUnreadable));
}

const std::vector<FaultCase> kCases = {
    // AT29C010, pictures 1 and 2: the chip pair at the check, then at the rewrite.
    {.title = "Ds1AtTheCheck",
     .scenario = A,
     .file = "G010DS1.bin",
     .when = 1,
     .kinds = unreadable(),
     .expected = kBanner + kHelpText,
     .status = 1},
    {.title = "Ds1AtTheCheck",
     .scenario = A,
     .file = "G010DS1.bin",
     .when = 1,
     .kinds = {"short"},
     .expected = kBanner + wrong_length("G010DS1.bin", L010 / 2, L010) + S,
     .status = 1},
    {.title = "Ds1AtTheCheck",
     .scenario = A,
     .file = "G010DS1.bin",
     .when = 1,
     .kinds = {"long"},
     .expected = kBanner + wrong_length("G010DS1.bin", L010 + 1, L010) + S,
     .status = 1},
    {.title = "Ds2AtTheCheck",
     .scenario = A,
     .file = "G010DS2.bin",
     .when = 1,
     .kinds = unreadable(),
     .expected = kBanner + ds1_found(kAt29c010) + cannot_open("G010DS2.bin") + S,
     .status = 1},
    {.title = "Ds2AtTheCheck",
     .scenario = A,
     .file = "G010DS2.bin",
     .when = 1,
     .kinds = {"short"},
     .expected = kBanner + ds1_found(kAt29c010) + wrong_length("G010DS2.bin", L010 / 2, L010) + S,
     .status = 1},
    {.title = "Ds1AtTheRewrite",
     .scenario = A,
     .file = "G010DS1.bin",
     .when = 2,
     .kinds = unreadable(),
     .expected = A1 + cannot_open("G010DS1.bin") + S,
     .status = 1},
    {.title = "Ds1AtTheRewrite",
     .scenario = A,
     .file = "G010DS1.bin",
     .when = 2,
     .kinds = {"short"},
     .expected = A3 + "\n" + wrong_length("G010DS1.bin", L010 / 2, L010) + S,
     .status = 1},
    {.title = "Ds1AtTheRewrite",
     .scenario = A,
     .file = "G010DS1.bin",
     .when = 2,
     .kinds = {"long"},
     .expected = A4 + wrong_length("G010DS1.bin", L010 + 1, L010) + S,
     .status = 1},
    {.title = "Ds2AtTheRewrite",
     .scenario = A,
     .file = "G010DS2.bin",
     .when = 2,
     .kinds = unreadable(),
     .expected = A1 + cannot_open("G010DS2.bin") + S,
     .status = 1},
    {.title = "Ds2AtTheRewrite",
     .scenario = A,
     .file = "G010DS2.bin",
     .when = 2,
     .kinds = {"short"},
     .expected = A3 + "\n" + wrong_length("G010DS2.bin", L010 / 2, L010) + S,
     .status = 1},
    {.title = "Ds2AtTheRewrite",
     .scenario = A,
     .file = "G010DS2.bin",
     .when = 2,
     .kinds = {"long"},
     .expected = A4 + wrong_length("G010DS2.bin", L010 + 1, L010) + S,
     .status = 1},
    // The pictures at the intake (a picture that cannot be opened is absent),
    // then at the rewrite.
    {.title = "Ris1AtTheIntake",
     .scenario = A,
     .file = "ris1.bin",
     .when = 1,
     .kinds = unreadable(),
     .expected = A0 + found_picture(2) + ".." + progress(2) + "......" +
                 full_dialogue(2, palette_of(1)) + summary(kAt29c010, 1),
     .status = 0,
     .outputs = outputs_a(L010, L010, 2 * L010)},
    {.title = "Ris1AtTheIntake",
     .scenario = A,
     .file = "ris1.bin",
     .when = 1,
     .kinds = {"short"},
     .expected = A0 + wrong_length("ris1.bin", 19200, 38400) + S,
     .status = 1},
    {.title = "Ris2AtTheIntake",
     .scenario = A,
     .file = "ris2.bin",
     .when = 1,
     .kinds = unreadable(),
     .expected = A0 + found_picture(1) + "\nПроизвести замену рисунков <Y/N>? " + progress(1) +
                 "...." + "........" + full_dialogue(1, palette_of(1)) + summary(kAt29c010, 1),
     .status = 0,
     .outputs = outputs_a(L010, L010, 2 * L010)},
    {.title = "Ris2AtTheIntake",
     .scenario = A,
     .file = "ris2.bin",
     .when = 1,
     .kinds = {"long"},
     .expected = A0 + found_picture(1) + wrong_length("ris2.bin", 38401, 38400) + S,
     .status = 1},
    {.title = "Ris3IsNotAFile",
     .scenario = A,
     .file = "ris3.bin",
     .when = 1,
     .kinds = {"dir", "fifo", "dangling"},
     .expected = kAllA,
     .status = 0,
     .outputs = outputs_a(L010, L010, 2 * L010)},
    {.title = "Ris1AtTheRewrite",
     .scenario = A,
     .file = "ris1.bin",
     .when = 2,
     .kinds = unreadable(),
     .expected = A1 + cannot_open("ris1.bin") + S,
     .status = 1},
    {.title = "Ris1AtTheRewrite",
     .scenario = A,
     .file = "ris1.bin",
     .when = 2,
     .kinds = {"short"},
     .expected = A2 + progress(1) + "....\n" + wrong_length("ris1.bin", 19200, 38400) + S,
     .status = 1},
    {.title = "Ris1AtTheRewrite",
     .scenario = A,
     .file = "ris1.bin",
     .when = 2,
     .kinds = {"long"},
     .expected = A2 + progress(1) + "....\n" + wrong_length("ris1.bin", 38401, 38400) + S,
     .status = 1},
    {.title = "Ris2AtTheRewrite",
     .scenario = A,
     .file = "ris2.bin",
     .when = 2,
     .kinds = unreadable(),
     .expected = A2 + "\n" + cannot_open("ris2.bin") + S,
     .status = 1},
    {.title = "Ris2AtTheRewrite",
     .scenario = A,
     .file = "ris2.bin",
     .when = 2,
     .kinds = {"short"},
     .expected = A3 + "\n" + wrong_length("ris2.bin", 19200, 38400) + S,
     .status = 1},
    // AT29C512 with its picture.
    {.title = "Ds1AtTheCheck",
     .scenario = B,
     .file = "G512DS1.bin",
     .when = 1,
     .kinds = unreadable(),
     .expected = kBanner + kHelpText,
     .status = 1},
    {.title = "Ds1AtTheCheck",
     .scenario = B,
     .file = "G512DS1.bin",
     .when = 1,
     .kinds = {"short"},
     .expected = kBanner + wrong_length("G512DS1.bin", L512 / 2, L512) + S,
     .status = 1},
    {.title = "Ds2AtTheCheck",
     .scenario = B,
     .file = "G512DS2.bin",
     .when = 1,
     .kinds = unreadable(),
     .expected = kBanner + ds1_found(kAt29c512) + cannot_open("G512DS2.bin") + S,
     .status = 1},
    {.title = "Ds2AtTheCheck",
     .scenario = B,
     .file = "G512DS2.bin",
     .when = 1,
     .kinds = {"long"},
     .expected = kBanner + ds1_found(kAt29c512) + wrong_length("G512DS2.bin", L512 + 1, L512) + S,
     .status = 1},
    {.title = "Ris1AtTheIntake",
     .scenario = B,
     .file = "ris1.bin",
     .when = 1,
     .kinds = unreadable(),
     .expected = B0 + kAdvice512 + emulator_line(2 * L512) + kFinalLine,
     .status = 0,
     .outputs = outputs_b(kAbsent, kAbsent, 2 * L512)},
    {.title = "Ris1AtTheIntake",
     .scenario = B,
     .file = "ris1.bin",
     .when = 1,
     .kinds = {"short"},
     .expected = B0 + wrong_length("ris1.bin", 19200, 38400) + S,
     .status = 1},
    {.title = "Ds1AtTheRewrite",
     .scenario = B,
     .file = "G512DS1.bin",
     .when = 2,
     .kinds = unreadable(),
     .expected = B1 + cannot_open("G512DS1.bin") + S,
     .status = 1},
    {.title = "Ds1AtTheRewrite",
     .scenario = B,
     .file = "G512DS1.bin",
     .when = 2,
     .kinds = {"short"},
     .expected = B2 + progress(1) + "...\n" + wrong_length("G512DS1.bin", L512 / 2, L512) + S,
     .status = 1},
    {.title = "Ds2AtTheRewrite",
     .scenario = B,
     .file = "G512DS2.bin",
     .when = 2,
     .kinds = {"long"},
     .expected = B4 + wrong_length("G512DS2.bin", L512 + 1, L512) + S,
     .status = 1},
    {.title = "Ris1AtTheRewrite",
     .scenario = B,
     .file = "ris1.bin",
     .when = 2,
     .kinds = unreadable(),
     .expected = B1 + cannot_open("ris1.bin") + S,
     .status = 1},
    {.title = "Ris1AtTheRewrite",
     .scenario = B,
     .file = "ris1.bin",
     .when = 2,
     .kinds = {"long"},
     .expected = B3 + "\n" + wrong_length("ris1.bin", 38401, 38400) + S,
     .status = 1},
    // The no-picture ends: the source chip pair again at the merge.
    {.title = "Ds1AtTheMerge",
     .scenario = C,
     .file = "G010DS1.bin",
     .when = 2,
     .kinds = unreadable(),
     .expected = C0 + cannot_open("G010DS1.bin") + S,
     .status = 1},
    {.title = "Ds1AtTheMerge",
     .scenario = C,
     .file = "G010DS1.bin",
     .when = 2,
     .kinds = {"short"},
     .expected = C0 + wrong_length("G010DS1.bin", L010 / 2, L010) + S,
     .status = 1},
    {.title = "Ds2AtTheMerge",
     .scenario = C,
     .file = "G010DS2.bin",
     .when = 2,
     .kinds = {"long"},
     .expected = C0 + wrong_length("G010DS2.bin", L010 + 1, L010) + S,
     .status = 1},
    {.title = "Ds2AtTheMerge",
     .scenario = D,
     .file = "G512DS2.bin",
     .when = 2,
     .kinds = unreadable(),
     .expected = D0 + cannot_open("G512DS2.bin") + S,
     .status = 1},
    {.title = "Ds1AtTheMerge",
     .scenario = D,
     .file = "G512DS1.bin",
     .when = 2,
     .kinds = {"long"},
     .expected = D0 + wrong_length("G512DS1.bin", L512 + 1, L512) + S,
     .status = 1},
    // AT29C010 with all five pictures: pictures 3 to 5.
    {.title = "Ris4AtTheIntake",
     .scenario = E,
     .file = "ris4.bin",
     .when = 1,
     .kinds = {"short"},
     .expected = E0 + wrong_length("ris4.bin", 19200, 38400) + S,
     .status = 1},
    {.title = "Ris5AtTheIntake",
     .scenario = E,
     .file = "ris5.bin",
     .when = 1,
     .kinds = {"dir"},
     .expected = E0 + found_picture(4) + "\nПроизвести замену рисунков <Y/N>? " + progress(1) +
                 "...." + progress(2) + progress(3) + progress(4) + ".." +
                 full_dialogue(1, palette_of(1)) + full_dialogue(2, palette_of(2)) +
                 full_dialogue(3, palette_of(3)) + full_dialogue(4, palette_of(4)) +
                 summary(kAt29c010, 4),
     .status = 0,
     .outputs = outputs_a(L010, L010, 2 * L010)},
    {.title = "Ris3AtTheRewrite",
     .scenario = E,
     .file = "ris3.bin",
     .when = 2,
     .kinds = {"short"},
     .expected = E3 + "\n" + wrong_length("ris3.bin", 19200, 38400) + S,
     .status = 1},
    {.title = "Ris4AtTheRewrite",
     .scenario = E,
     .file = "ris4.bin",
     .when = 2,
     .kinds = {"long"},
     .expected = E3 + progress(4) + "\n" + wrong_length("ris4.bin", 38401, 38400) + S,
     .status = 1},
    {.title = "Ris5AtTheRewrite",
     .scenario = E,
     .file = "ris5.bin",
     .when = 2,
     .kinds = unreadable(),
     .expected = E2 + "\n" + cannot_open("ris5.bin") + S,
     .status = 1},
    // The outputs: each name when it is first checked (the new chip images
    // after the answer Yes, velk3.bin at the creation probe), then when the
    // finished run gives it its real name. Whatever stands in the way, the
    // folder is left as it was.
    {.title = "NewDs1AtItsCreation",
     .scenario = A,
     .file = "G010DS11.bin",
     .when = 1,
     .kinds = {"dir", "fifo"},
     .expected = A2 + cannot_create("G010DS11.bin") + S,
     .status = 1},
    {.title = "NewDs2AtItsCreation",
     .scenario = A,
     .file = "G010DS22.bin",
     .when = 1,
     .kinds = {"dir", "fifo"},
     .expected = A2 + cannot_create("G010DS22.bin") + S,
     .status = 1},
    {.title = "NewDs1AtTheCommit",
     .scenario = A,
     .file = "G010DS11.bin",
     .when = 2,
     .kinds = {"dir", "fifo"},
     .expected = A5 + "\n" + cannot_create("G010DS11.bin") + S,
     .status = 1},
    {.title = "NewDs2AtTheCommit",
     .scenario = A,
     .file = "G010DS22.bin",
     .when = 2,
     .kinds = {"dir", "fifo"},
     .expected = A5 + "\n" + cannot_create("G010DS22.bin") + S,
     .status = 1},
    {.title = "Velk3AtTheProbe",
     .scenario = A,
     .file = "velk3.bin",
     .when = 1,
     .kinds = {"dir", "fifo"},
     .expected = A1 + cannot_create("velk3.bin") + S,
     .status = 1},
    {.title = "Velk3AtTheCommit",
     .scenario = A,
     .file = "velk3.bin",
     .when = 2,
     .kinds = {"dir", "fifo"},
     .expected = A5 + "\n" + cannot_create("velk3.bin") + S,
     .status = 1},
    {.title = "NewDs1AtItsCreation",
     .scenario = B,
     .file = "G512DS11.bin",
     .when = 1,
     .kinds = {"dir", "fifo"},
     .expected = B2 + cannot_create("G512DS11.bin") + S,
     .status = 1},
    {.title = "NewDs2AtItsCreation",
     .scenario = B,
     .file = "G512DS22.bin",
     .when = 1,
     .kinds = {"dir", "fifo"},
     .expected = B2 + cannot_create("G512DS22.bin") + S,
     .status = 1},
    {.title = "NewDs2AtTheCommit",
     .scenario = B,
     .file = "G512DS22.bin",
     .when = 2,
     .kinds = {"dir", "fifo"},
     .expected = B5 + "\n" + cannot_create("G512DS22.bin") + S,
     .status = 1},
    {.title = "Velk3AtTheProbe",
     .scenario = B,
     .file = "velk3.bin",
     .when = 1,
     .kinds = {"dir", "fifo"},
     .expected = B1 + cannot_create("velk3.bin") + S,
     .status = 1},
    {.title = "Velk3AtTheCommit",
     .scenario = B,
     .file = "velk3.bin",
     .when = 2,
     .kinds = {"dir", "fifo"},
     .expected = B5 + "\n" + cannot_create("velk3.bin") + S,
     .status = 1},
    {.title = "Velk3AtTheProbe",
     .scenario = C,
     .file = "velk3.bin",
     .when = 1,
     .kinds = {"dir", "fifo"},
     .expected = A0 + cannot_create("velk3.bin") + S,
     .status = 1},
    {.title = "Velk3AtTheCommit",
     .scenario = C,
     .file = "velk3.bin",
     .when = 2,
     .kinds = {"dir", "fifo"},
     .expected = C0 + cannot_create("velk3.bin") + S,
     .status = 1},
    {.title = "Velk3AtTheProbe",
     .scenario = D,
     .file = "velk3.bin",
     .when = 1,
     .kinds = {"dir", "fifo"},
     .expected = B0 + cannot_create("velk3.bin") + S,
     .status = 1},
    {.title = "Velk3AtTheCommit",
     .scenario = D,
     .file = "velk3.bin",
     .when = 2,
     .kinds = {"dir", "fifo"},
     .expected = D0 + cannot_create("velk3.bin") + S,
     .status = 1},
    {.title = "Velk3AtTheCommit",
     .scenario = E,
     .file = "velk3.bin",
     .when = 2,
     .kinds = {"dir", "fifo"},
     .expected = E2 + progress(1) + "...." + progress(2) + progress(3) + progress(4) + progress(5) +
                 full_dialogue(1, palette_of(1)) + full_dialogue(2, palette_of(2)) +
                 full_dialogue(3, palette_of(3)) + full_dialogue(4, palette_of(4)) +
                 full_dialogue(5, palette_of(5)) + "\nЗаменено: 5 рисунков\n" +
                 cannot_create("velk3.bin") + S,
     .status = 1},
    // A rename refused at the commit (another user's file in a shared
    // folder, a file another program holds): with earlier outputs the first
    // refused rename moves the earlier file aside, the second puts the new
    // one in its place; either way every name keeps its old file.
    {.title = "NewDs1RenameRefused",
     .scenario = A,
     .file = "G010DS11.bin",
     .when = 1,
     .kinds = {"norename"},
     .expected = A5 + "\n" + cannot_create("G010DS11.bin") + S,
     .status = 1},
    {.title = "NewDs2RenameRefused",
     .scenario = A,
     .file = "G010DS22.bin",
     .when = 1,
     .kinds = {"norename"},
     .expected = A5 + "\n" + cannot_create("G010DS22.bin") + S,
     .status = 1},
    {.title = "Velk3RenameRefused",
     .scenario = A,
     .file = "velk3.bin",
     .when = 1,
     .kinds = {"norename"},
     .expected = A5 + "\n" + cannot_create("velk3.bin") + S,
     .status = 1},
    {.title = "Velk3SecondRenameRefused",
     .scenario = B,
     .file = "velk3.bin",
     .when = 2,
     .kinds = {"norename"},
     .expected = B5 + "\n" + cannot_create("velk3.bin") + S,
     .status = 1,
     .earlier_only = true},
    {.title = "NewDs2SecondRenameRefused",
     .scenario = B,
     .file = "G512DS22.bin",
     .when = 2,
     .kinds = {"norename"},
     .expected = B5 + "\n" + cannot_create("G512DS22.bin") + S,
     .status = 1,
     .earlier_only = true},
    {.title = "Velk3RenameRefused",
     .scenario = D,
     .file = "velk3.bin",
     .when = 1,
     .kinds = {"norename"},
     .expected = D0 + cannot_create("velk3.bin") + S,
     .status = 1},
};

// What only the disk in memory makes happen. A folder that takes no new
// file from some moment on: no temporary, or no lock, can be made then. A
// disk that fills up while the outputs are written: each output that did
// not fit is named once all are closed.
const std::vector<FaultCase> kMemoryCases = {
    {.title = "NoNewFileFromTheIntakeOn",
     .scenario = A,
     .file = "ris2.bin",
     .when = 1,
     .kinds = {"nocreate"},
     .expected = A1 + cannot_create("velk3.bin") + S,
     .status = 1},
    {.title = "NoNewFileAtTheProbe",
     .scenario = A,
     .file = "velk3.bin",
     .when = 1,
     .kinds = {"nocreate"},
     .expected = A1 + cannot_create("velk3.bin") + S,
     .status = 1},
    {.title = "NoNewFileAtNewDs1",
     .scenario = A,
     .file = "G010DS11.bin",
     .when = 1,
     .kinds = {"nocreate"},
     .expected = A2 + cannot_create("G010DS11.bin") + S,
     .status = 1},
    {.title = "NoNewFileAtNewDs2",
     .scenario = B,
     .file = "G512DS22.bin",
     .when = 1,
     .kinds = {"nocreate"},
     .expected = B2 + cannot_create("G512DS22.bin") + S,
     .status = 1},
    {.title = "NoNewFileAtTheProbe",
     .scenario = D,
     .file = "velk3.bin",
     .when = 1,
     .kinds = {"nocreate"},
     .expected = B0 + cannot_create("velk3.bin") + S,
     .status = 1},
    {.title = "NoRoomForTheNewChipImages",
     .scenario = A,
     .file = "G010DS22.bin",
     .when = 1,
     .kinds = {"full"},
     .expected = A4 + write_failed("G010DS11.bin") + write_failed("G010DS22.bin") + S,
     .status = 1},
    {.title = "RoomForNewDs1Only",
     .scenario = A,
     .file = "G010DS22.bin",
     .when = 1,
     .kinds = {"full"},
     .expected = A4 + write_failed("G010DS22.bin") + S,
     .status = 1,
     .room = L010},
    {.title = "RoomForNewDs2Halfway",
     .scenario = B,
     .file = "G512DS22.bin",
     .when = 1,
     .kinds = {"full"},
     .expected = B4 + write_failed("G512DS22.bin") + S,
     .status = 1,
     .room = L512 + L512 / 2},
    {.title = "NoRoomForVelk3",
     .scenario = A,
     .file = "G010DS22.bin",
     .when = 1,
     .kinds = {"full"},
     .expected = A5 + "\n" + write_failed("velk3.bin") + S,
     .status = 1,
     .room = 2 * L010},
    {.title = "Velk3OneByteShort",
     .scenario = E,
     .file = "G010DS22.bin",
     .when = 1,
     .kinds = {"full"},
     .expected = E3 + progress(4) + progress(5) + full_dialogue(1, palette_of(1)) +
                 full_dialogue(2, palette_of(2)) + full_dialogue(3, palette_of(3)) +
                 full_dialogue(4, palette_of(4)) + full_dialogue(5, palette_of(5)) +
                 "\nЗаменено: 5 рисунков\n" + write_failed("velk3.bin") + S,
     .status = 1,
     .room = 4 * L010 - 1},
    {.title = "NoRoomForVelk3",
     .scenario = C,
     .file = "velk3.bin",
     .when = 1,
     .kinds = {"full"},
     .expected = C0 + write_failed("velk3.bin") + S,
     .status = 1},
    {.title = "RoomForAllOfThem",
     .scenario = B,
     .file = "ris1.bin",
     .when = 2,
     .kinds = {"full"},
     .expected = B4 + summary(kAt29c512, 1),
     .status = 0,
     .outputs = outputs_b(L512, L512, 2 * L512),
     .room = 4 * L512},
};

std::vector<FaultCase> every_kind_of(const std::vector<FaultCase>& cases) {
  std::vector<FaultCase> all;
  for (const FaultCase& c : cases) {
    for (const std::string& kind : c.kinds) {
      for (bool earlier : {false, true}) {
        if (c.earlier_only && !earlier) continue;
        FaultCase one = c;
        one.kind = kind;
        one.earlier_outputs = earlier;
        const char scenario = static_cast<char>('A' + c.scenario);
        one.title = std::string(1, scenario) + "_" + c.title + "_" + kind +
                    (earlier ? "_EarlierOutputs" : "");
        all.push_back(one);
      }
    }
  }
  return all;
}

// The length of a regular file in a snapshot; kAbsent for no entry, -2
// for one that is no regular file.
long length_in(const std::map<std::string, std::string>& snapshot, const std::string& name) {
  const auto found = snapshot.find(name);
  if (found == snapshot.end()) return kAbsent;
  if (!found->second.starts_with("file:")) return -2;
  return static_cast<long>(found->second.size() - 5);
}

}  // namespace

std::vector<FaultCase> every_fault() { return every_kind_of(kCases); }
std::vector<FaultCase> every_memory_fault() { return every_kind_of(kMemoryCases); }

const FaultScenario& scenario_of(const FaultCase& c) { return kScenarios[c.scenario]; }

std::string keys_for(const FaultScenario& s) {
  std::string keys = s.pictures.count(1) ? "y" : "";
  for (int k : s.pictures) keys += keys_of(palette_of(k));
  return keys;
}

std::map<std::string, std::string> folder_before(const FaultCase& c) {
  const FaultScenario& s = scenario_of(c);
  std::map<std::string, std::string> files = board_files(*s.layout, s.pictures);
  if (c.earlier_outputs) {
    for (const std::string& name :
         {s.layout->ds1_new, s.layout->ds2_new, std::string("velk3.bin")}) {
      files[name] = "from an earlier run: " + name;
    }
  }
  return files;
}

void expect_ended_as(const FaultCase& c, const std::string& output, int status,
                     std::map<std::string, std::string> before,
                     std::map<std::string, std::string> after) {
  EXPECT_EQ(output, c.expected);
  EXPECT_EQ(status, c.status);
  if (c.kind != "norename" && c.kind != "nocreate" && c.kind != "full") {
    before.erase(c.file);
    after.erase(c.file);  // what the fault itself put there
  }
  if (c.status != 0) {
    EXPECT_EQ(snapshot_differences(before, after), "") << "a stopped run changed the folder";
    EXPECT_EQ(output.find("Создан файл"), std::string::npos) << "a failed run reported success";
    return;
  }
  ASSERT_FALSE(c.outputs.empty());
  for (const auto& [name, length] : c.outputs) {
    // An output this run does not make stays as the earlier run left it,
    // which the comparison of the whole folder below checks.
    if (length == kAbsent && c.earlier_outputs) continue;
    EXPECT_EQ(length_in(after, name), length) << name;
    after.erase(name);
    before.erase(name);
  }
  EXPECT_EQ(snapshot_differences(before, after), "") << "a finished run left more than its outputs";
}

}  // namespace velk::test
