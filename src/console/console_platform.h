// What each platform's console output provides to the common part.
#ifndef VELK_CONSOLE_CONSOLE_PLATFORM_H_
#define VELK_CONSOLE_CONSOLE_PLATFORM_H_

#include <string_view>

namespace velk::console {

// Puts UTF-8 text on the console (or into redirected output) in the
// platform's encoding.
void write_utf8(std::string_view text);

}  // namespace velk::console

#endif  // VELK_CONSOLE_CONSOLE_PLATFORM_H_
