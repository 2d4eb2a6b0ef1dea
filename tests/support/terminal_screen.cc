// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/terminal_screen.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace velk::test {
namespace {

// Interprets a terminal byte stream and keeps the resulting grid of cells, cursor and colours.
// draw() takes one byte at a time and hands characters to put(), control bytes to control() and
// finished escape sequences to sequence(). What is half read stays in members, so a character or
// sequence may be split between two calls. pen_ colours both new characters and erased cells, and
// wrap_pending_ delays the move to the next line after the last column. Input the model cannot
// interpret is added to unknown_.
std::string utf8_of(char32_t ch) {
  std::string out;
  if (ch < 0x80) {
    out += static_cast<char>(ch);
  } else if (ch < 0x800) {
    // U+041F gives 0xC0 | 0x10 = 0xD0 here and 0x80 | 0x1F = 0x9F next.
    out += static_cast<char>(0xC0 | ch >> 6);
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else if (ch < 0x10000) {
    out += static_cast<char>(0xE0 | ch >> 12);
    out += static_cast<char>(0x80 | (ch >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | ch >> 18);
    out += static_cast<char>(0x80 | (ch >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (ch >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  }
  return out;
}

std::string byte_name(unsigned char byte) {
  char name[8];
  std::snprintf(name, sizeof name, "0x%02X", byte);
  return name;
}

// The numbers of a parameter string such as "0;1;37;44"; an empty one is 0.
// False when it holds anything but digits and semicolons.
bool numbers_of(const std::string& parameters, std::vector<int>& numbers) {
  // Starts with one zero, so the list is never empty and sequence() can take its front. "1;" gives
  // 1 and 0, while "?25" is refused.
  numbers.assign(1, 0);
  for (const char c : parameters) {
    if (c == ';') {
      numbers.push_back(0);
    } else if (c >= '0' && c <= '9') {
      numbers.back() = numbers.back() * 10 + (c - '0');
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

TerminalScreen::TerminalScreen(int rows, int columns)
    : rows_(rows), columns_(columns), cells_(rows, std::vector<Cell>(columns)) {
  // With at least one cell, the starting cursor at 0, 0 is on the grid, and put() can index
  // without a check.
  if (rows < 1 || columns < 1) throw std::invalid_argument("a screen of no cells");
}

const Cell& TerminalScreen::cell(int row, int column) const { return cells_.at(row).at(column); }

std::string TerminalScreen::row_text(int row) const {
  std::string text;
  for (const Cell& c : cells_.at(row)) text += utf8_of(c.ch);
  // For a row of blanks the search gives npos, and npos + 1 is 0, so the whole text goes.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

void TerminalScreen::draw(std::string_view bytes) {
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    switch (reading_) {
      case Reading::escape:
        if (byte == '[') {
          reading_ = Reading::sequence;
          sequence_.clear();
        } else {
          // The byte after ESC is used up here and not drawn as a character.
          unknown_.push_back("ESC " + std::string(1, c));
          reading_ = Reading::text;
        }
        continue;
      case Reading::sequence:
        // A byte in this range ends the sequence; others are collected. "ESC [ 1;37m" leaves
        // "1;37" in sequence_ and passes 'm' as the final byte.
        if (byte >= 0x40 && byte <= 0x7E) {
          reading_ = Reading::text;
          sequence(sequence_, c);
        } else {
          sequence_ += c;
        }
        continue;
      case Reading::text:
        break;
    }
    if (continuation_bytes_ > 0) {
      if ((byte & 0xC0) == 0x80) {
        // Each continuation byte adds six bits: 0xD0 leaves 0x10, and 0x9F makes it 0x10 << 6 |
        // 0x1F = 0x41F.
        partial_ = partial_ << 6 | (byte & 0x3F);
        if (--continuation_bytes_ == 0) put(partial_);
        continue;
      }
      // The interrupting byte is not lost: it goes on below and is read as the start of something
      // new.
      unknown_.push_back("a UTF-8 character cut short before " + byte_name(byte));
      continuation_bytes_ = 0;
    }
    if (byte == 0x1B) {
      reading_ = Reading::escape;
    } else if (byte < 0x20 || byte == 0x7F) {
      control(byte);
    } else if (byte < 0x80) {
      put(byte);
    } else if ((byte & 0xE0) == 0xC0) {
      partial_ = byte & 0x1F;
      continuation_bytes_ = 1;
    } else if ((byte & 0xF0) == 0xE0) {
      partial_ = byte & 0x0F;
      continuation_bytes_ = 2;
    } else if ((byte & 0xF8) == 0xF0) {
      partial_ = byte & 0x07;
      continuation_bytes_ = 3;
    } else {
      // Reached by a continuation byte with no character begun, and by 0xF8 and above.
      unknown_.push_back("the byte " + byte_name(byte) + ", no UTF-8");
    }
  }
}

void TerminalScreen::put(char32_t ch) {
  // On 3 columns "abc" leaves the cursor in column 2 with the wrap pending; only a following "d"
  // moves to the next row.
  if (wrap_pending_) {
    wrap_pending_ = false;
    column_ = 0;
    line_feed();
  }
  cells_[row_][column_] = Cell{ch, pen_};
  if (column_ + 1 < columns_) {
    ++column_;
  } else {
    wrap_pending_ = true;
  }
}

void TerminalScreen::control(unsigned char byte) {
  switch (byte) {
    case '\r':
      column_ = 0;
      break;
    case '\n':
      line_feed();
      break;
    case '\b':
      if (column_ > 0 && !wrap_pending_) --column_;
      break;
    case '\t':
      // From column 3 to 8, from 8 to 16; on 80 columns, 75 stops at 79.
      column_ = std::min(columns_ - 1, (column_ / 8 + 1) * 8);
      break;
    case '\a':
      // Returns past the reset below, so a bell leaves a pending wrap in force.
      return;
    default:
      unknown_.push_back("the control " + byte_name(byte));
      return;
  }
  // The cursor was placed explicitly, so the next character must not wrap as well. A full row
  // followed by CR LF thus moves down one row, not two.
  wrap_pending_ = false;
}

// The column stays as it is; the start of the line comes from the CR before the LF.
void TerminalScreen::line_feed() {
  if (row_ + 1 < rows_) {
    ++row_;
    return;
  }
  // At the bottom the top row is dropped and row_ stays. The new row takes the background of pen_,
  // so colours must be reset before the line feed for it to come in plain.
  cells_.erase(cells_.begin());
  cells_.emplace_back(columns_, blank());
}

void TerminalScreen::erase(int row, int from, int to) {
  for (int c = from; c < to; ++c) cells_[row][c] = blank();
}

void TerminalScreen::sequence(const std::string& parameters, char final) {
  std::vector<int> numbers;
  const std::string seen = "ESC [ " + parameters + " " + std::string(1, final);
  // Only 'm' and 'H' may carry several numbers; "2;3J" is noted as unknown.
  if (!numbers_of(parameters, numbers) || (numbers.size() > 1 && final != 'm' && final != 'H')) {
    unknown_.push_back(seen);
    return;
  }
  const int n = numbers.front();
  switch (final) {
    case 'm':
      select_graphic_rendition(numbers);
      // Returns without clearing wrap_pending_: a change of colours does not move the cursor.
      return;
    case 'H':
      // Positions count from 1, and 0 or a missing number means 1. On 24 rows of 80, "5;200" gives
      // row 4, column 79.
      row_ = std::clamp(std::max(numbers[0], 1) - 1, 0, rows_ - 1);
      column_ = std::clamp(std::max(numbers.size() > 1 ? numbers[1] : 1, 1) - 1, 0, columns_ - 1);
      break;
    case 'J':
      // From the cursor's cell on, the cursor's own cell included: after a
      // character in the last column that is the character itself.
      if (n == 0) {
        erase(row_, column_, columns_);
        for (int r = row_ + 1; r < rows_; ++r) erase(r, 0, columns_);
      } else if (n == 1) {
        for (int r = 0; r < row_; ++r) erase(r, 0, columns_);
        // The cursor's own cell is included, as erase() stops before its end column.
        erase(row_, 0, column_ + 1);
      } else if (n == 2) {
        // The cursor stays where it is; going to the top left takes a separate 'H'.
        for (int r = 0; r < rows_; ++r) erase(r, 0, columns_);
      } else {
        unknown_.push_back(seen);
        return;
      }
      break;
    case 'K':
      if (n == 0) {
        erase(row_, column_, columns_);
      } else if (n == 1) {
        erase(row_, 0, column_ + 1);
      } else if (n == 2) {
        erase(row_, 0, columns_);
      } else {
        unknown_.push_back(seen);
        return;
      }
      break;
    default:
      unknown_.push_back(seen);
      return;
  }
  wrap_pending_ = false;
}

void TerminalScreen::select_graphic_rendition(const std::vector<int>& numbers) {
  // Order matters, as 0 discards what came before it: "0;1;37;44" ends as bold, 7 on 4, while
  // "1;37;44;0" ends with the defaults.
  for (const int n : numbers) {
    if (n == 0) {
      pen_ = CellLook{};
    } else if (n == 1) {
      pen_.bold = true;
    } else if (n == 22) {
      pen_.bold = false;
    } else if (n >= 30 && n <= 37) {
      pen_.foreground = n - 30;
    } else if (n == 39) {
      pen_.foreground = -1;
    } else if (n >= 40 && n <= 47) {
      pen_.background = n - 40;
    } else if (n == 49) {
      pen_.background = -1;
    } else {
      unknown_.push_back("SGR " + std::to_string(n));
    }
  }
}

}  // namespace velk::test
