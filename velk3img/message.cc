// SPDX-License-Identifier: GPL-3.0-or-later
#include "message.h"

#include <string_view>

namespace velk::img {

Particular::Particular(Message message)
    : value_(std::make_shared<const Message>(std::move(message))) {}

std::string Particular::said(Language language) const {
  if (const auto* text = std::get_if<std::string>(&value_)) return *text;
  if (const auto* number = std::get_if<std::int64_t>(&value_)) return std::to_string(*number);
  return img::said(*std::get<std::shared_ptr<const Message>>(value_), language);
}

Message about(const std::string& name, Message message) {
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
