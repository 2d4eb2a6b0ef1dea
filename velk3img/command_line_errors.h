// SPDX-License-Identifier: GPL-3.0-or-later
// CLI11's parse errors as velk3img's messages (messages.h), so that they
// are said in the user's language. CLI11 hands an error over as its English
// text alone; velk3img tells the error by its kind and finds its
// particulars where CLI11 found them: in what the command line parsed into
// the app (the options given, the arguments left over) and in the
// arguments themselves. An error velk3img has no words for is said as
// CLI11 says it.
#ifndef VELK3IMG_COMMAND_LINE_ERRORS_H_
#define VELK3IMG_COMMAND_LINE_ERRORS_H_

#include <CLI/CLI.hpp>
#include <optional>
#include <string>
#include <vector>

#include "message.h"

namespace velk::img {

// Checks the number `option` is given against low to high, as CLI::Range
// checks it; a value outside is noted in *fault (which must outlive the
// parse) as the message to say.
void check_range(CLI::Option* option, int low, int high, std::optional<Message>* fault);

// The message for `error`, thrown by app.parse() of `arguments` (the
// program's name first), with `fault` as check_range noted it; nullopt for
// an error velk3img has no words for.
std::optional<Message> parse_error_message(const CLI::ParseError& error, const CLI::App& app,
                                           const std::vector<std::string>& arguments,
                                           const std::optional<Message>& fault);

}  // namespace velk::img

#endif  // VELK3IMG_COMMAND_LINE_ERRORS_H_
