// SPDX-License-Identifier: GPL-3.0-or-later
// The console as the program sees it: a text screen with one colour
// attribute, text output, and (see key_input.h) keys read one at a time.
// Every message of the run goes to standard output; nothing to standard error.
// The run's phases reach it through a ConsoleInterface (system_console.h).
#ifndef VELK_CONSOLE_CONSOLE_H_
#define VELK_CONSOLE_CONSOLE_H_

#include <array>
#include <string_view>

namespace velk::console {

// The character set the console speaks, taken once from the locale: UTF-8,
// code page 866, or another single-byte set that holds the Cyrillic letters
// (KOI8-R, CP1251, ISO-8859-5 and the like).
enum class Charset { utf8, cp866, single_byte };
Charset charset();

// The character each byte 0-255 stands for in a single-byte set; U+FFFD
// for a byte that stands for none. Bytes 0-127 are ASCII.
using ByteChars = std::array<char32_t, 256>;

// The characters of the console's set when charset() is single_byte.
const ByteChars& single_byte_chars();

// Sets the text attribute 31 (bright white on blue) and clears the screen,
// leaving the cursor at the top left. Does nothing when standard output is
// not a terminal, so that redirected output holds the texts alone.
void set_up_screen();

// Prints UTF-8 text, converted to the console's character set.
void print(std::string_view text);

// Starts a new line unless the last thing printed ended one. For the
// messages of failures met in the middle of a line (after a progress line,
// a prompt or the replaced-picture line).
void start_line();

// Makes everything printed so far visible.
void flush();

// Puts the screen back as the run found it, once its last line is out: on a
// terminal the attributes are reset, a line left open is ended and the
// screen below the last line is erased in the terminal's own colours, so
// that only the program's own lines stay blue and the shell's prompt starts
// on a line of its own in its own colours; on a Windows console the same
// with the attribute it had at the start, and its modes come back.
// Redirected output gets nothing. Called at every end of the run; a second
// call does nothing.
void restore_screen();

}  // namespace velk::console

#endif  // VELK_CONSOLE_CONSOLE_H_
