// SPDX-License-Identifier: GPL-3.0-or-later
// CLI11's parse errors as velk3img's messages (messages.h), so that they
// are said in velk3img's own words and in the user's language, listing
// what the command line could have said instead. CLI11 hands an error over
// as its English text alone; velk3img tells the error by its kind and finds
// its particulars where CLI11 found them: in what the command line parsed
// into the app (the options given, the arguments left over) and in the
// arguments themselves. The values velk3img checks (numbers in a range,
// one of a few names) note their own message as they are checked.
#ifndef VELK3IMG_COMMAND_LINE_ERRORS_H_
#define VELK3IMG_COMMAND_LINE_ERRORS_H_

#include <CLI/CLI.hpp>
#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "message.h"

namespace velk::img {

// Checks the number `option` is given against low to high, as CLI::Range
// checks it; a value outside is noted in *fault (which must outlive the
// parse) as the message to say.
void check_range(CLI::Option* option, int low, int high, std::optional<Message>* fault);

// Checks that `option` is given one of `choices`; another value is noted
// in *fault as refusal(value) says it.
void check_choice(CLI::Option* option, const std::vector<std::string>& choices,
                  Message (*refusal)(const std::string& value), std::optional<Message>* fault);

template <typename Value>
void check_choice(CLI::Option* option, const std::map<std::string, Value>& choices,
                  Message (*refusal)(const std::string& value), std::optional<Message>* fault) {
  std::vector<std::string> names(choices.size());
  std::transform(choices.begin(), choices.end(), names.begin(),
                 [](const auto& choice) { return choice.first; });
  check_choice(option, names, refusal, fault);
}

// The message for `error`, thrown by app.parse() of `arguments` (the
// program's name first), with `fault` as the checks noted it; nullopt for
// an error velk3img has no words for.
std::optional<Message> parse_error_message(const CLI::ParseError& error, const CLI::App& app,
                                           const std::vector<std::string>& arguments,
                                           const std::optional<Message>& fault);

}  // namespace velk::img

#endif  // VELK3IMG_COMMAND_LINE_ERRORS_H_
