// A Windows icon made from an IconImage (ARGB pixels with alpha).
#pragma once

#include <windows.h>

#include "platform/icon_image.h"

namespace ardvix::platform::win32 {

// size 0: the image's own size; otherwise scaled to size x size. Null on failure; the
// caller destroys the icon (DestroyIcon).
HICON CreateIconFromImage(const IconImage& image, int size);

}  // namespace ardvix::platform::win32
