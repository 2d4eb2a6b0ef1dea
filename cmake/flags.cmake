# SPDX-License-Identifier: GPL-3.0-or-later
# The compiler flags of the project's own targets, as two interface targets
# that each of them links PRIVATE: the libraries found on the system and the
# sources compiled for another program (the fault injection loaded into
# velk3ris) never get them by accident.
#
#   velk_warnings  the warnings, as errors with VELK_WERROR
#   velk_flags     the warnings, and the instrumentation of VELK_SANITIZE
#                  (AddressSanitizer and UndefinedBehaviorSanitizer) and
#                  VELK_BUILD_FUZZERS (libFuzzer's coverage)
add_library(velk_warnings INTERFACE)
target_compile_options(velk_warnings INTERFACE -Wall -Wextra -Wpedantic
  $<$<BOOL:${VELK_WERROR}>:-Werror>)

add_library(velk_flags INTERFACE)
target_link_libraries(velk_flags INTERFACE velk_warnings)
if(VELK_SANITIZE)
  target_compile_options(velk_flags INTERFACE -fsanitize=address,undefined
    -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(velk_flags INTERFACE -fsanitize=address,undefined)
endif()
if(VELK_BUILD_FUZZERS)
  target_compile_options(velk_flags INTERFACE -fsanitize=fuzzer-no-link)
endif()
