// SPDX-License-Identifier: GPL-3.0-or-later
#include "message.h"

#include <string_view>

namespace velk::img {

// Puts messages into words. said copies a text and, at each placeholder, asks the Particular there
// for its words; a Particular holding a Message calls said again, so one language goes down
// through the nesting. A Count goes through counted, which takes the noun's form from plural_form.
Particular::Particular(Message message)
    : value_(std::make_shared<const Message>(std::move(message))) {}

std::string Particular::said(Language language) const {
  if (const auto* text = std::get_if<std::string>(&value_)) return *text;
  if (const auto* number = std::get_if<std::int64_t>(&value_)) return std::to_string(*number);
  if (const auto* count = std::get_if<Count>(&value_)) return counted(*count, language);
  return img::said(*std::get<std::shared_ptr<const Message>>(value_), language);
}

int plural_form(std::int64_t number, Language language) {
  // The last digits decide, of a number below 0 as of its size.
  const std::int64_t last_two = number < 0 ? -(number % 100) : number % 100;
  if (language == Language::english) return number == 1 ? 0 : 1;
  const std::int64_t last = last_two % 10;
  // Tested before the last digit, or 11 to 14 would take the forms of 1 to 4: 111 gives last_two
  // 11 and form 2, 121 gives 21 and form 0.
  if (last_two >= 11 && last_two <= 14) return 2;
  if (last == 1) return 0;
  if (last >= 2 && last <= 4) return 1;
  return 2;
}

std::string counted(const Count& count, Language language) {
  const NounText& noun = noun_of(count.noun);
  const auto form = static_cast<std::size_t>(plural_form(count.number, language));
  const std::string_view word =
      language == Language::russian ? noun.russian.at(form) : noun.english.at(form);
  return std::to_string(count.number) + " " + std::string(word);
}

Message about(const std::string& name, Message message) {
  // The newer name goes in front: about("b", about("a", m)) leaves "b: a".
  message.about = message.about.empty() ? name : name + ": " + message.about;
  return message;
}

std::string said(const Message& message, Language language) {
  const MessageText& row = text_of(message.id);
  const std::string_view text = language == Language::russian ? row.russian : row.english;
  std::string out = message.about.empty() ? std::string() : message.about + ": ";
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The table's placeholders are {1} to {9}, checked when it is compiled.
    if (text[i] == '{' && i + 2 < text.size() && text[i + 2] == '}') {
      // Particulars count from 0, so {1} is k = 0; a placeholder without its particular adds
      // nothing.
      const auto k = static_cast<std::size_t>(text[i + 1] - '1');
      if (k < message.particulars.size()) out += message.particulars[k].said(language);
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace velk::img
