// SPDX-License-Identifier: GPL-3.0-or-later
// A model of the terminal the pseudo-terminal tests run the program on (an
// xterm, as TERM says there): it draws the bytes the program wrote onto a
// screen of cells, each with its character and its colours, so that a test
// can see what is left on the screen once the program has ended.
//
// It knows what velk3ris sends a terminal and what the terminal does with
// it, as xterm does it:
//   printable characters (UTF-8), one cell each; a character written in the
//     last column leaves the cursor on it until the next character, which
//     goes to the start of the next line (the deferred wrap)
//   CR, LF (scrolling at the bottom line), BS, TAB (stops every 8 columns), BEL
//   ESC [ ... m   SGR 0, 1, 22, 30-37, 39, 40-47, 49
//   ESC [ ... J   erase in display 0, 1, 2;  ESC [ ... K  erase in line 0, 1, 2
//   ESC [ ... H   cursor position
// Erased cells, and a line scrolled in at the bottom, take the background of
// the colours in force (xterm's background colour erase). Anything else is
// not drawn but noted in unknown(): a test that finds it there fails, since
// the screen it would judge is not the one a terminal shows.
#ifndef VELK_TESTS_SUPPORT_TERMINAL_SCREEN_H_
#define VELK_TESTS_SUPPORT_TERMINAL_SCREEN_H_

#include <string>
#include <string_view>
#include <vector>

namespace velk::test {

// The colours of a cell: a colour number 0-7 (ANSI: 4 is blue, 7 white), or
// -1 for the terminal's own colour.
struct CellLook {
  int foreground = -1;
  int background = -1;
  bool bold = false;
  bool operator==(const CellLook&) const = default;
};

// How velk3ris draws its lines: bright white on blue.
inline constexpr CellLook kProgramLook{7, 4, true};

struct Cell {
  char32_t ch = U' ';
  CellLook look;
};

class TerminalScreen {
 public:
  TerminalScreen(int rows, int columns);

  // Draws bytes as the terminal receives them (with the CR of each CR LF).
  void draw(std::string_view bytes);

  int rows() const { return rows_; }
  int columns() const { return columns_; }
  const Cell& cell(int row, int column) const;
  // The row's characters as UTF-8, blanks at its end left out.
  std::string row_text(int row) const;
  int cursor_row() const { return row_; }
  int cursor_column() const { return column_; }
  // The colours that the next character would get.
  const CellLook& pen() const { return pen_; }
  // The controls and sequences the model does not know, each as the bytes
  // met (ESC written as "ESC").
  const std::vector<std::string>& unknown() const { return unknown_; }

 private:
  void put(char32_t ch);
  void control(unsigned char byte);
  void sequence(const std::string& parameters, char final);
  void select_graphic_rendition(const std::vector<int>& numbers);
  void line_feed();
  void erase(int row, int from, int to);  // the columns from..to-1 of the row
  Cell blank() const { return Cell{U' ', CellLook{-1, pen_.background, false}}; }

  int rows_;
  int columns_;
  std::vector<std::vector<Cell>> cells_;
  int row_ = 0;
  int column_ = 0;
  bool wrap_pending_ = false;
  CellLook pen_;
  std::vector<std::string> unknown_;
  // What is being read: a UTF-8 character or an escape sequence.
  char32_t partial_ = 0;
  int continuation_bytes_ = 0;
  enum class Reading { text, escape, sequence } reading_ = Reading::text;
  std::string sequence_;
};

}  // namespace velk::test

#endif  // VELK_TESTS_SUPPORT_TERMINAL_SCREEN_H_
