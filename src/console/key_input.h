// SPDX-License-Identifier: GPL-3.0-or-later
// Keys, read one at a time without echo.
#ifndef VELK_CONSOLE_KEY_INPUT_H_
#define VELK_CONSOLE_KEY_INPUT_H_

namespace velk::console {

// Makes sure standard input, output and error are open (on /dev/null if the
// program was started without them), so that no file the program opens can
// take their place. Called once, first thing in the run.
void claim_standard_streams();

// Reads one key without echo, making all output visible first whenever it
// has to wait for input (keys already read need no wait), and returns its code
// in code page 866, 0 to 255: a cursor, editing or function key yields 0
// and, on the next read, its PC scan code. Returns -1 when the input has
// ended (standard input that is a pipe or a file has been read to its end).
//
// On a terminal, the first call puts it into a raw-enough mode (no echo, no
// line buffering, Enter arriving as 13, output processing and Ctrl-C kept),
// which stays until the program ends and is restored on every way out: a
// normal end, every stop, and SIGINT, SIGTERM, SIGHUP and SIGQUIT. Ctrl-Z
// suspends with the terminal restored and resumes in raw mode. A Windows
// console is taken and given back the same way (console_windows.cc). When
// the terminal or the console is given back, the keys typed but not read
// are discarded, so that text pasted on past the end of the dialogue never
// reaches the shell as a command.
//
// When standard input is not a terminal or a console (a pipe or a file),
// every character is one key and nothing else is interpreted: 27 is just 27,
// and a line feed is the ordinary code 10, which the dialogue refuses. A
// byte-order mark at the start says the encoding (EF BB BF UTF-8, FF FE
// UTF-16 little-endian) and is no key; without one the characters are in the
// locale's encoding (POSIX) or the console's input code page (Windows, code
// page 866 when there is no console). CR
// immediately followed by LF, as Windows tools end lines, is one line end:
// the single code 10. A CR on its own, also as the very last character, is
// Enter, 13.
int read_key();

}  // namespace velk::console

#endif  // VELK_CONSOLE_KEY_INPUT_H_
