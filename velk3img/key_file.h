// SPDX-License-Identifier: GPL-3.0-or-later
// The keys to pipe into velk3ris for the pictures of a folder: the answer
// to its question (asked when picture 1 is there) and the palette of every
// picture it takes, in the order its dialogue asks for them.
#ifndef VELK3IMG_KEY_FILE_H_
#define VELK3IMG_KEY_FILE_H_

#include <optional>
#include <string>
#include <vector>

#include "message.h"

namespace velk::img {

// The keys for `folder`, whose chip pair (G010DS1.bin or G512DS1.bin, as
// velk3ris looks for them) says which pictures velk3ris takes; nullopt with
// *error when there is no chip pair, no picture, a picture file of the
// wrong length, or a picture without a good palette file. A palette word
// with bits the console ignores goes into the keys as it is written
// (velk3ris takes it so), with a warning added to *warnings.
std::optional<std::string> key_file(const std::string& folder, std::optional<Message>* error,
                                    std::vector<Message>* warnings);

}  // namespace velk::img

#endif  // VELK3IMG_KEY_FILE_H_
