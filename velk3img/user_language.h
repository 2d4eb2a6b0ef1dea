// SPDX-License-Identifier: GPL-3.0-or-later
// The language velk3img speaks: Russian for a user whose locale (LC_ALL,
// LC_MESSAGES or LANG, the first one set, as the C library takes them) is
// Russian, or on Windows whose user interface is in Russian; English
// otherwise. What velk3img says in either is in messages.h.
#ifndef VELK3IMG_USER_LANGUAGE_H_
#define VELK3IMG_USER_LANGUAGE_H_

#include "language.h"

namespace velk::img {

// The language of the locale variables' values (null when unset).
Language language_of_locale(const char* lc_all, const char* lc_messages, const char* lang);

// The user's language, from the environment (or Windows' settings).
Language user_language();

}  // namespace velk::img

#endif  // VELK3IMG_USER_LANGUAGE_H_
