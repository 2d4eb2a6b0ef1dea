// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/key_decoder.h"

namespace velk {
namespace {

constexpr unsigned char kEsc = 27;

// Scan codes of the keys a terminal sends as sequences.
constexpr unsigned char kUp = 72, kDown = 80, kLeft = 75, kRight = 77, kHome = 71, kEnd = 79,
                        kPgUp = 73, kPgDn = 81, kInsert = 82, kDelete = 83, kF1 = 59, kF6 = 64,
                        kF11 = 133, kF12 = 134;

// Scan code of a cursor key by its final letter (A-D, H, F), or 0.
unsigned char cursor_key(unsigned char final_byte) {
  switch (final_byte) {
    case 'A':
      return kUp;
    case 'B':
      return kDown;
    case 'C':
      return kRight;
    case 'D':
      return kLeft;
    case 'H':
      return kHome;
    case 'F':
      return kEnd;
    default:
      return 0;
  }
}

// Scan code of an "ESC [ n ~" key, or 0.
unsigned char tilde_key(unsigned n) {
  switch (n) {
    case 1:
    case 7:
      return kHome;
    case 4:
    case 8:
      return kEnd;
    case 2:
      return kInsert;
    case 3:
      return kDelete;
    case 5:
      return kPgUp;
    case 6:
      return kPgDn;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return static_cast<unsigned char>(kF1 + n - 11);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return static_cast<unsigned char>(kF6 + n - 17);
    case 23:
      return kF11;
    case 24:
      return kF12;
    default:
      return 0;
  }
}

}  // namespace

KeyDecoder::KeyDecoder(console::Charset charset, bool terminal)
    : decode_utf8_(charset == console::Charset::utf8),
      terminal_(terminal),
      encoding_(terminal ? Encoding::charset : Encoding::undecided) {
  for (unsigned b = 0; b < sizeof codes_; ++b) codes_[b] = static_cast<unsigned char>(b);
}

KeyDecoder::KeyDecoder(const console::ByteChars& chars, bool terminal)
    : decode_utf8_(false),
      terminal_(terminal),
      encoding_(terminal ? Encoding::charset : Encoding::undecided) {
  for (unsigned b = 0; b < sizeof codes_; ++b) {
    codes_[b] = b < 0x80 ? static_cast<unsigned char>(b) : code_page::unicode_to_cp866(chars[b]);
  }
}

void KeyDecoder::push(unsigned char code) {
  if (size_ == sizeof queue_) return;  // cannot happen: the caller drains after every byte
  queue_[(head_ + size_) % sizeof queue_] = code;
  ++size_;
}

void KeyDecoder::emit(unsigned char code) {
  if (terminal_) {
    push(code);
    return;
  }
  unsigned char settled[2];
  const int n = line_ends_.feed(code, settled);
  for (int i = 0; i < n; ++i) push(settled[i]);
}

void KeyDecoder::emit_extended(unsigned char scan) {
  emit(0);
  emit(scan);
}

bool KeyDecoder::next(unsigned char* code) {
  if (size_ == 0) return false;
  *code = queue_[head_];
  head_ = static_cast<std::uint8_t>((head_ + 1) % sizeof queue_);
  --size_;
  return true;
}

void KeyDecoder::character(unsigned char byte) {
  if (!decode_utf8_) {
    emit(codes_[byte]);
    return;
  }
  char32_t chars[2];
  const int n = utf8_.feed(byte, chars);
  for (int i = 0; i < n; ++i) {
    if (drop_char_) {
      drop_char_ = false;
    } else {
      emit(code_page::unicode_to_cp866(chars[i]));
    }
  }
}

void KeyDecoder::redirected(unsigned char byte) {
  switch (encoding_) {
    case Encoding::undecided:
      mark_byte(byte);
      return;
    case Encoding::charset:
      character(byte);
      return;
    case Encoding::utf16le:
      utf16_byte(byte);
      return;
  }
}

void KeyDecoder::mark_byte(unsigned char byte) {
  static constexpr unsigned char kUtf8Mark[] = {0xEF, 0xBB, 0xBF};
  static constexpr unsigned char kUtf16Mark[] = {0xFF, 0xFE};
  mark_[mark_size_++] = byte;
  bool utf8 = true, utf16 = mark_size_ <= sizeof kUtf16Mark;
  for (std::uint8_t i = 0; i < mark_size_; ++i) {
    utf8 = utf8 && i < sizeof kUtf8Mark && mark_[i] == kUtf8Mark[i];
    utf16 = utf16 && i < sizeof kUtf16Mark && mark_[i] == kUtf16Mark[i];
  }
  if (utf8 && mark_size_ == sizeof kUtf8Mark) {
    decode_utf8_ = true;  // whatever the locale says
    encoding_ = Encoding::charset;
    mark_size_ = 0;
  } else if (utf16 && mark_size_ == sizeof kUtf16Mark) {
    encoding_ = Encoding::utf16le;
    mark_size_ = 0;
  } else if (!utf8 && !utf16) {
    no_mark();
  }
}

void KeyDecoder::no_mark() {
  encoding_ = Encoding::charset;
  for (std::uint8_t i = 0; i < mark_size_; ++i) character(mark_[i]);
  mark_size_ = 0;
}

void KeyDecoder::utf16_byte(unsigned char byte) {
  if (!unit_half_) {
    unit_low_ = byte;
    unit_half_ = true;
    return;
  }
  unit_half_ = false;
  unsigned char codes[2];
  const int n = utf16_.unit(static_cast<char16_t>(unit_low_ | byte << 8), codes);
  for (int i = 0; i < n; ++i) emit(codes[i]);
}

void KeyDecoder::feed(unsigned char byte) {
  if (!terminal_) {
    redirected(byte);
    return;
  }
  switch (state_) {
    case State::ground:
      alt_ = false;
      if (!utf8_.in_sequence()) {
        if (byte == kEsc) {
          state_ = State::escape;
          return;
        }
        if (byte == 0) {
          emit_extended(3);  // Ctrl-@, as a PC keyboard reports it
          return;
        }
      }
      character(byte);
      return;

    case State::escape:
      if (byte == '[') {
        state_ = State::csi;
        param_ = modifier_ = 0;
        param_index_ = 0;
        param_seen_ = sub_param_ = odd_ = false;
      } else if (byte == 'O') {
        state_ = State::ss3;
      } else if (byte == kEsc) {
        if (alt_) {
          emit(kEsc);  // three in a row: the first was Escape
        } else {
          alt_ = true;  // Alt and a key that sends ESC itself: Escape or a sequence
        }
      } else if (byte < 0x20 || byte == 0x7F) {
        // Escape (or Alt+Escape, swallowed) and then a control key.
        if (!alt_) emit(kEsc);
        alt_ = false;
        state_ = State::ground;
        feed(byte);
      } else {
        // Alt and a key: swallowed, all bytes of the character included.
        state_ = State::ground;
        if (alt_) {
          alt_ = false;  // Alt+Escape, swallowed; the byte is a key of its own
          character(byte);
        } else if (byte >= 0x80 && decode_utf8_) {
          drop_char_ = true;
          character(byte);
        }
      }
      return;

    case State::csi:
      if (byte == '[' && !param_seen_ && !odd_) {
        state_ = State::csi_bracket;
      } else if (byte >= '0' && byte <= '9') {
        param_seen_ = true;
        unsigned* value = param_index_ == 0 ? &param_ : param_index_ == 1 ? &modifier_ : nullptr;
        if (value != nullptr && !sub_param_ && *value < 1000) *value = *value * 10 + (byte - '0');
      } else if (byte == ';') {
        if (param_index_ < 2) ++param_index_;
        sub_param_ = false;
      } else if (byte == ':') {
        sub_param_ = true;  // a sub-parameter (such as kitty's event type): ignored
      } else if (byte >= 0x20 && byte <= 0x3F) {
        odd_ = true;  // private markers (? < = >) and intermediates
      } else if (byte >= 0x40 && byte <= 0x7E) {
        state_ = State::ground;
        finish_csi(byte);
      } else {
        // Not part of any sequence: the sequence is dropped, the byte is a key.
        state_ = State::ground;
        feed(byte);
      }
      return;

    case State::csi_bracket:
      state_ = State::ground;
      if (byte >= 'A' && byte <= 'E') {
        if (take_alt()) return;
        emit_extended(static_cast<unsigned char>(kF1 + (byte - 'A')));
      } else if (byte < 0x20 || byte > 0x7E) {
        feed(byte);
      }
      return;

    case State::ss3:
      state_ = State::ground;
      if (byte >= 0x20 && byte <= 0x7E) {
        if (take_alt()) return;
        finish_ss3(byte);
      } else {
        feed(byte);
      }
      return;
  }
}

bool KeyDecoder::take_alt() {
  const bool alt = alt_;
  alt_ = false;
  return alt;
}

void KeyDecoder::finish_csi(unsigned char final_byte) {
  // The modifier parameter is 1 plus the sum of Shift 1, Alt 2, Ctrl 4 and
  // Meta 8 (xterm's name for what the PC keyboard calls Alt on some setups).
  const bool alt_modifier = modifier_ >= 2 && ((modifier_ - 1) & (2 | 8)) != 0;
  if (take_alt() || alt_modifier || odd_) return;
  if (final_byte == '~') {
    if (const unsigned char scan = tilde_key(param_)) emit_extended(scan);
    return;
  }
  if (const unsigned char scan = cursor_key(final_byte)) {
    emit_extended(scan);
  } else if (final_byte >= 'P' && final_byte <= 'S') {
    emit_extended(static_cast<unsigned char>(kF1 + (final_byte - 'P')));
  }
}

void KeyDecoder::finish_ss3(unsigned char final_byte) {
  if (const unsigned char scan = cursor_key(final_byte)) {
    emit_extended(scan);
  } else if (final_byte >= 'P' && final_byte <= 'S') {
    emit_extended(static_cast<unsigned char>(kF1 + (final_byte - 'P')));
  } else if (final_byte == 'M') {
    emit(13);
  } else if (final_byte >= 'j' && final_byte <= 'y') {
    emit(static_cast<unsigned char>(final_byte - 'j' + '*'));  // keypad * + , - . / 0-9
  }
}

void KeyDecoder::pause() {
  if (state_ == State::escape && !alt_) emit(kEsc);  // ESC ESC alone is Alt+Escape
  alt_ = false;
  state_ = State::ground;
}

void KeyDecoder::end() {
  if (encoding_ == Encoding::undecided) no_mark();  // too short for a mark
  pause();
  if (utf8_.reset() && !drop_char_) emit(code_page::unmapped_code);
  drop_char_ = false;
  unsigned char code;
  if (utf16_.end(&code) != 0) emit(code);
  if (unit_half_) emit(code_page::unmapped_code);  // half a unit
  unit_half_ = false;
  if (line_ends_.end(&code) != 0) push(code);
}

}  // namespace velk
