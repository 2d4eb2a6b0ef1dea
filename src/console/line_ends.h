// SPDX-License-Identifier: GPL-3.0-or-later
// Line ends of redirected input.
//
// A file or a pipe holds lines, and its line ends are no keys of their own:
// a line feed alone (as Unix tools end a line) is the ordinary code 10, which
// the dialogue refuses. Windows tools end a line with CR LF (Notepad, echo in
// cmd, Windows PowerShell 5.1 piping into a program), and taken key by key
// that CR would be Enter: after a full group of four characters it would end
// the next group at once, with zeros. So CR immediately followed by LF is one
// line end, the single code 10; a CR on its own (followed by anything else,
// or the last character of the input) stays 13, Enter.
//
// The filter works on the code page 866 codes after decoding, whatever the
// encoding the two characters came in, and a CR is held until the next code
// (which may arrive with a later read) or the end of the input says which it
// is. Keys from a terminal or a console never pass through it: there Enter
// sends one CR, and a CR followed by a typed Ctrl-J is two keys.
#ifndef VELK_CONSOLE_LINE_ENDS_H_
#define VELK_CONSOLE_LINE_ENDS_H_

namespace velk::console {

class LineEnds {
 public:
  // Takes the next code; stores the codes now settled in out (none, one or
  // two: a CR held before and this code) and returns their number.
  int feed(unsigned char code, unsigned char out[2]) {
    int n = 0;
    if (cr_held_) {
      cr_held_ = false;
      if (code == kLineFeed) {
        out[0] = kLineFeed;  // CR LF: one line end
        return 1;
      }
      out[n++] = kEnter;
    }
    if (code == kEnter) {
      cr_held_ = true;  // a line end, or Enter: the next code says which
    } else {
      out[n++] = code;
    }
    return n;
  }

  // The input has ended: a CR still held is Enter. Stores it in out and
  // returns 1, or returns 0.
  int end(unsigned char out[1]) {
    if (!cr_held_) return 0;
    cr_held_ = false;
    out[0] = kEnter;
    return 1;
  }

 private:
  static constexpr unsigned char kEnter = 13, kLineFeed = 10;
  bool cr_held_ = false;
};

}  // namespace velk::console

#endif  // VELK_CONSOLE_LINE_ENDS_H_
