// SPDX-License-Identifier: GPL-3.0-or-later
// The framing of a picture: the part of it that goes to the screen, a
// rectangle of the upright picture (as its EXIF orientation turns it, the
// picture the user sees) that may reach past its edges, where a picture
// moved or zoomed out within the screen shows a border. The picture is
// decoded shrunk only as far as that part may be (the crop in the decoding's
// ShrinkLimit), the part is cut out of it, and then it is fitted as a whole
// picture is. velk3img does it to what its decoders read, the page to what
// the browser decoded, with the same code, so that both give the same bytes.
#ifndef VELK3IMG_PICTURE_CROP_H_
#define VELK3IMG_PICTURE_CROP_H_

#include "image.h"
#include "md_colour.h"

namespace velk::img {

// How far a crop reaches, in the upright picture's pixels: its corner from
// -crop_reach to crop_reach, its width and height from 1 to crop_reach.
// Twice the largest side velk3img decodes (image_decode.h), so that even
// the largest picture may be zoomed out to half the screen.
inline constexpr int crop_reach = 60000;

// Whether the crop is within those bounds; framed() takes no other.
bool crop_in_bounds(const Crop& crop);

// The part of `picture` that `crop` frames, ready to be fitted to the
// screen with `limit` (the fit's, without a crop): the picture shrunk as
// far as the part may be, unless its decoding did so already (a picture
// decoded with the crop in its limit), then the part cut out. `outside`
// shows where the crop reaches past the picture's edges.
Image framed(Image picture, const Crop& crop, ShrinkLimit limit, Rgb outside);

// The cut alone: the pixels of `picture` that the crop, in the upright
// picture's pixels (see Image for where a shrunk picture's pixels stand),
// touches, and `outside`, opaque, for those beyond the picture's edges.
Image cut_out(const Image& picture, const Crop& crop, Rgb outside);

}  // namespace velk::img

#endif  // VELK3IMG_PICTURE_CROP_H_
