// SPDX-License-Identifier: GPL-3.0-or-later
// A message as velk3img hands it on: which one (messages.h) and its
// particulars, not yet in words. It is made where something goes wrong (or
// is to be reported), travels up as it is, taking the name of the file or
// option it is about on its way ("FILE: what: why"), and is said in the
// user's language once, where it is shown: velk3img's main, or the page.
#ifndef VELK3IMG_MESSAGE_H_
#define VELK3IMG_MESSAGE_H_

#include <concepts>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "language.h"
#include "messages.h"

namespace velk::img {

struct Message;

// A number said with its noun: "5 pictures", "5 рисунков".
struct Count {
  std::int64_t number;
  NounId noun;
};

// The form of a counted noun that `number` takes in `language`: English
// has one form for 1 and another for any other number; Russian one for
// 1, 21, 31 ... (but not 11), a second for 2-4, 22-24 ... (but not
// 12-14) and a third for the rest (0, 5-20, 25-30 ...). Indices into
// NounText's english (0, 1) and russian (0, 1, 2).
int plural_form(std::int64_t number, Language language);

// A length in bytes, said with its noun.
template <std::integral Number>
Count bytes_count(Number length) {
  return {static_cast<std::int64_t>(length), NounId::byte};
}

// The number and its noun in the form it takes: "1 picture", "2 рисунка".
std::string counted(const Count& count, Language language);

// One particular of a message: text as it is (a file name, an option, a
// value given, what a library or the system says; the same in either
// language), a number, a number with its noun, or a message of its own,
// said in the same language.
class Particular {
 public:
  explicit Particular(std::string text) : value_(std::move(text)) {}
  explicit Particular(const char* text) : value_(std::string(text)) {}
  template <std::integral Number>
  requires(!std::same_as<Number, bool> &&
           !std::same_as<Number, char>) explicit Particular(Number number)
      : value_(static_cast<std::int64_t>(number)) {}
  explicit Particular(Count count) : value_(count) {}
  explicit Particular(Message message);

  // The particular in words, in `language`.
  std::string said(Language language) const;

 private:
  std::variant<std::string, std::int64_t, Count, std::shared_ptr<const Message>> value_;
};

struct Message {
  MessageId id{};
  std::vector<Particular> particulars;
  std::string about;  // the file, folder or option it is about, said first; or empty
};

// Message `id` with its particulars, as many as its texts have placeholders.
template <MessageId id, typename... Particulars>
Message message(Particulars&&... particulars) {
  static_assert(static_cast<int>(sizeof...(Particulars)) == particulars_of(id),
                "as many particulars as the message's texts have placeholders");
  return Message{id, {Particular(std::forward<Particulars>(particulars))...}, {}};
}

// The message as about `name` (a file, a folder, an option): "NAME: ...".
// One that is already about something is about that within `name`.
Message about(const std::string& name, Message message);

// The message in words, in `language`: "ABOUT: " and its text, with its
// particulars in their places.
std::string said(const Message& message, Language language);

}  // namespace velk::img

#endif  // VELK3IMG_MESSAGE_H_
