// SPDX-License-Identifier: GPL-3.0-or-later
// The two languages velk3img and the page speak; which one a user gets is
// the command line's choice (user_language.h) or the page's.
#ifndef VELK3IMG_LANGUAGE_H_
#define VELK3IMG_LANGUAGE_H_

namespace velk::img {

enum class Language { english, russian };

}  // namespace velk::img

#endif  // VELK3IMG_LANGUAGE_H_
