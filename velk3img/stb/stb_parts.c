// SPDX-License-Identifier: GPL-3.0-or-later
// The parts of Debian's stb headers that velk3img's engine calls, compiled
// into the Windows build and the page (natively they come from Debian's
// libstb).
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image.h>
#include <stb_image_resize.h>
#include <stb_image_write.h>
