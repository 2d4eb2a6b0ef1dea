// SPDX-License-Identifier: GPL-3.0-or-later
// Letter case in file names, as velk3ris finds its files: the name asked
// for, else one that differs from it only in the case of the ASCII letters
// A-Z (a chip image copied from a DOS disk may be called g010ds1.bin).
// Other letters, Cyrillic ones among them, are never folded. Among several
// such names the first in byte order is taken, so that the choice does not
// hang on the order a folder lists its entries in. Every front end (the
// program on a disk, the picture tool, the page over the files a user
// chose) finds a file by these rules.
#ifndef VELK_FILES_NAME_CASE_H_
#define VELK_FILES_NAME_CASE_H_

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace velk {

// Where in `names` a name other than `name` itself stands that equals it
// but for the case of ASCII letters (the first in byte order of them);
// nullopt when there is none.
std::optional<std::size_t> case_variant(std::span<const std::string> names, std::string_view name);

// Where `name` stands in `names`, or else its case variant.
std::optional<std::size_t> name_in_any_case(std::span<const std::string> names,
                                            std::string_view name);

}  // namespace velk

#endif  // VELK_FILES_NAME_CASE_H_
