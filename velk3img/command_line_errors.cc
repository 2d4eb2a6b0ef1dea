// SPDX-License-Identifier: GPL-3.0-or-later
#include "command_line_errors.h"

#include <algorithm>
#include <set>

namespace velk::img {
namespace {

// The levels of the command line that hold options: the program itself,
// then the command it chose (if any).
std::vector<const CLI::App*> levels_of(const CLI::App& app) {
  std::vector<const CLI::App*> levels = {&app};
  const std::vector<CLI::App*> chosen = app.get_subcommands();
  if (!chosen.empty()) levels.push_back(chosen.front());
  return levels;
}

// The options of a level, every name of each: "-n, --fit, ..., -h, --help".
std::string options_of(const CLI::App* level) {
  std::string names;
  for (const CLI::Option* option : level->get_options()) {
    if (option->get_positional()) continue;
    for (const std::string& name : option->get_snames()) {
      names += (names.empty() ? "-" : ", -") + name;
    }
    for (const std::string& name : option->get_lnames()) {
      names += (names.empty() ? "--" : ", --") + name;
    }
  }
  return names;
}

// A word of the command line that names an option (not a value, nor "-").
bool is_option_word(const std::string& word) { return word.size() > 1 && word[0] == '-'; }

// How many values the option must be given each time it is named (0 for a flag).
int values_needed(const CLI::Option& option) {
  return std::min(option.get_type_size_min(), option.get_items_expected_min());
}

// The option of the chosen command (or the program) that `word` names, if
// it takes a value and the word gives none ("-n", not "-n5" or "--width=5").
const CLI::Option* value_option_named(const CLI::App& app, const std::string& word) {
  if (word.size() < 2 || word[0] != '-' || word.find('=') != std::string::npos) return nullptr;
  const std::vector<const CLI::App*> levels = levels_of(app);
  for (auto level = levels.rbegin(); level != levels.rend(); ++level) {
    const CLI::Option* option = (*level)->get_option_no_throw(word);
    if (option != nullptr) return values_needed(*option) > 0 ? option : nullptr;
  }
  return nullptr;
}

// A word left over where a level takes no more: an option it does not
// have, or an argument too many.
std::optional<Message> left_over(const CLI::App& app, const CLI::App* level) {
  const std::vector<std::string> left = level->remaining();
  const auto word = std::find_if(left.begin(), left.end(), is_option_word);
  if (word != left.end()) {
    // The option's name, without a value given to it ("--sharpen=3").
    const std::string option = word->substr(0, word->find('='));
    if (level == &app) return message<MessageId::no_such_program_option>(option, options_of(level));
    return message<MessageId::no_such_option>(level->get_name(), option, options_of(level));
  }
  if (left.empty()) return std::nullopt;
  std::string names;
  for (const std::string& each : left) names += (names.empty() ? "" : " ") + each;
  if (left.size() == 1) {
    return message<MessageId::argument_not_expected>(level->get_name(), names);
  }
  return message<MessageId::arguments_not_expected>(level->get_name(), names);
}

// A required command or argument not given: the first in CLI11's order.
// Without a command, what stands in its place: an option the program does
// not have, or a word that is no command.
std::optional<Message> required(const CLI::App& app) {
  const std::vector<CLI::App*> chosen = app.get_subcommands();
  if (chosen.empty()) {
    const std::vector<std::string> left = app.remaining();
    if (left.empty()) return std::nullopt;
    if (is_option_word(left.front())) return left_over(app, &app);
    return message<MessageId::no_such_command>(left.front());
  }
  const std::vector<const CLI::Option*> options =
      static_cast<const CLI::App*>(chosen.front())->get_options();
  const auto missing = std::find_if(options.begin(), options.end(), [](const CLI::Option* option) {
    return option->get_required() && option->count() == 0;
  });
  if (missing == options.end()) return left_over(app, chosen.front());
  return message<MessageId::argument_required>(chosen.front()->get_name(), (*missing)->get_name());
}

// Two options given that exclude each other.
std::optional<Message> excluded(const CLI::App& app) {
  for (const CLI::App* level : levels_of(app)) {
    for (const CLI::Option* option : level->get_options()) {
      if (option->count() == 0) continue;
      const std::set<CLI::Option*> excludes = option->get_excludes();
      const auto given = std::find_if(excludes.begin(), excludes.end(),
                                      [](const CLI::Option* other) { return other->count() != 0; });
      if (given != excludes.end()) {
        return message<MessageId::option_excludes>(option->get_name(), (*given)->get_name());
      }
    }
  }
  return std::nullopt;
}

// The arguments no option or positional took.
std::optional<Message> extras(const CLI::App& app) {
  const std::vector<const CLI::App*> levels = levels_of(app);
  const auto level = std::find_if(levels.begin(), levels.end(),
                                  [](const CLI::App* each) { return each->remaining_size() != 0; });
  if (level == levels.end()) return std::nullopt;
  return left_over(app, *level);
}

// An option that takes a value, at the end of the command line with none
// after it (and not itself the value of the option before it).
std::optional<Message> value_missing(const CLI::App& app,
                                     const std::vector<std::string>& arguments) {
  if (arguments.size() < 2) return std::nullopt;
  const CLI::Option* option = value_option_named(app, arguments.back());
  if (option == nullptr || values_needed(*option) != 1) return std::nullopt;
  if (arguments.size() > 2 && value_option_named(app, arguments[arguments.size() - 2]) != nullptr) {
    return std::nullopt;
  }
  return message<MessageId::value_missing>(option->get_name(), option->get_type_name());
}

// An option of one value given more than once ("-n 2 -n 3").
std::optional<Message> given_twice(const CLI::App& app) {
  for (const CLI::App* level : levels_of(app)) {
    const std::vector<const CLI::Option*> options = level->get_options();
    const auto twice = std::find_if(options.begin(), options.end(), [](const CLI::Option* option) {
      return option->get_items_expected_max() == 1 && option->results().size() > 1;
    });
    if (twice != options.end()) return message<MessageId::option_given_twice>((*twice)->get_name());
  }
  return std::nullopt;
}

// A flag given a value that is no truth value ("--no-dither=maybe"): the
// first such, in the order CLI11 takes them.
std::optional<Message> not_convertible(const CLI::App& app) {
  for (const CLI::App* level : levels_of(app)) {
    for (const CLI::Option* option : level->get_options()) {
      if (option->count() == 0 || option->get_items_expected_max() != 0) continue;
      bool value = false;
      // A flag named more than once takes its last value.
      if (!CLI::detail::lexical_cast(option->results().back(), value)) {
        return message<MessageId::not_convertible>(option->get_name(), option->results().back());
      }
    }
  }
  return std::nullopt;
}

}  // namespace

void check_range(CLI::Option* option, int low, int high, std::optional<Message>* fault) {
  const CLI::Range range(low, high);
  option->check(CLI::Validator(
      [=](std::string& value) {
        std::string refusal = range(value);
        if (!refusal.empty()) {
          *fault = message<MessageId::value_out_of_range>(option->get_name(), value, low, high);
        }
        return refusal;
      },
      ""));
}

void check_choice(CLI::Option* option, const std::vector<std::string>& choices,
                  Message (*refusal)(const std::string& value), std::optional<Message>* fault) {
  option->check(CLI::Validator(
      [=](std::string& value) {
        if (std::find(choices.begin(), choices.end(), value) != choices.end()) return std::string();
        *fault = refusal(value);
        return std::string("not a choice");
      },
      ""));
}

std::optional<Message> parse_error_message(const CLI::ParseError& error, const CLI::App& app,
                                           const std::vector<std::string>& arguments,
                                           const std::optional<Message>& fault) {
  if (dynamic_cast<const CLI::RequiredError*>(&error) != nullptr) return required(app);
  if (dynamic_cast<const CLI::ExcludesError*>(&error) != nullptr) return excluded(app);
  if (dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr) return extras(app);
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr) {
    if (auto missing = value_missing(app, arguments)) return missing;
    return given_twice(app);
  }
  if (dynamic_cast<const CLI::ConversionError*>(&error) != nullptr) return not_convertible(app);
  if (dynamic_cast<const CLI::ValidationError*>(&error) != nullptr) return fault;
  return std::nullopt;
}

}  // namespace velk::img
