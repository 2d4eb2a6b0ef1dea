// SPDX-License-Identifier: GPL-3.0-or-later
// Test cards for adjusting a television by the generator: geometry,
// convergence, overscan, the grey scale and the colours. Each is drawn for
// the shape of the console's elements on the set it is meant for
// (tv_shape.h), so that its squares and circles come out square and round
// on that screen, and in palette words the console shows as they are.
#ifndef VELK3IMG_TEST_CARD_H_
#define VELK3IMG_TEST_CARD_H_

#include <optional>
#include <string>
#include <string_view>

#include "firmware/palette_word.h"
#include "firmware/picture_format.h"
#include "md_colour.h"
#include "messages.h"
#include "tv_shape.h"

namespace velk::img {

// crosshatch: white lines on black, 20 lines apart, in square cells about
// the screen's centre, for the geometry and the linearity;
// circles: the crosshatch with a circle in the middle and one in each
// corner, all round on the screen (in a palette group of their own);
// overscan: a frame on the outermost elements, rulers inward from the
// middle of each edge with a tick every 5 % of the width or height, and
// dashed frames at 5 % and 10 % from the edges: how much the set cuts;
// greys: eight vertical steps at the console's eight grey levels;
// bars: the eight colour bars at full level (white, yellow, cyan, green,
// magenta, red, blue, black); bars75: the same at the level nearest to
// 75 % of the signal (191 of 255, as the EBU's 75 % bars);
// dots: a single element at each crossing of the crosshatch, for the
// convergence.
enum class TestCard { crosshatch, circles, overscan, greys, bars, bars75, dots };

inline constexpr TestCard kTestCards[] = {
    TestCard::crosshatch, TestCard::circles, TestCard::overscan, TestCard::greys,
    TestCard::bars,       TestCard::bars75,  TestCard::dots};

// The card's name on the command line: "crosshatch", "bars75", ...
std::string_view test_card_name(TestCard card);

// The card of a name, or nullopt.
std::optional<TestCard> test_card_named(std::string_view name);

// Every card's name, in order, separated by ", ".
std::string test_card_names();

// What the card shows, in a few words (a row of messages.h): velk3img's
// help for card and the page's list of cards say it.
MessageId test_card_description(TestCard card);

struct DrawnCard {
  Indices indices;  // 320 x 240
  PaletteWords palette{};
};

// The card drawn for `shape`; `levels` decides the level of bars75 (the
// one nearest to 75 % on the console or in an emulator).
DrawnCard draw_test_card(TestCard card, TvShape shape, Levels levels);

}  // namespace velk::img

#endif  // VELK3IMG_TEST_CARD_H_
