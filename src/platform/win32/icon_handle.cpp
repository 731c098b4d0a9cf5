/*
 * Builds an HICON from ARGB pixels. A top-down 32-bit DIB section with an alpha mask receives the
 * pixels, scaled nearest-neighbour. CreateIconIndirect then combines it with an all-zero
 * monochrome mask.
 */
#include "platform/win32/icon_handle.h"

#include <vector>

namespace ardvix::platform::win32 {

HICON CreateIconFromImage(const IconImage& image, int size) {
  // Rejects an empty image, or one whose pixel count differs from width times height; for example,
  // a 4x4 image needs exactly 16 pixels.
  if (image.width <= 0 || image.height <= 0 ||
      image.argb.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height)) {
    return nullptr;
  }
  const int width = size > 0 ? size : image.width;
  const int height = size > 0 ? size : image.height;
  BITMAPV5HEADER header{};
  header.bV5Size = sizeof header;
  header.bV5Width = width;
  header.bV5Height = -height;  // top-down rows
  header.bV5Planes = 1;
  header.bV5BitCount = 32;
  header.bV5Compression = BI_BITFIELDS;
  header.bV5RedMask = 0x00FF0000;
  header.bV5GreenMask = 0x0000FF00;
  header.bV5BlueMask = 0x000000FF;
  header.bV5AlphaMask = 0xFF000000;
  void* bits = nullptr;
  HDC screen = GetDC(nullptr);
  HBITMAP color = CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS,
                                   &bits, nullptr, 0);
  ReleaseDC(nullptr, screen);
  if (!color || !bits) return nullptr;
  // Nearest-neighbour scaling: the icon is drawn for the sizes Windows asks for.
  auto* out = static_cast<uint32_t*>(bits);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Each target pixel takes the source pixel at its scaled position. For example, a
      // 32-pixel-wide image drawn at 16 reads every second column, and x = 5 reads sx = 10.
      const int sx = x * image.width / width;
      const int sy = y * image.height / height;
      out[y * width + x] = image.argb[static_cast<size_t>(sy) * image.width + sx];
    }
  }
  // Monochrome bitmap rows are padded to 16 bits, so each row takes (width+15)/16*2 bytes; a width
  // of 20 gives 4 bytes. The mask is all zero, so it masks nothing out.
  std::vector<unsigned char> mask_bits(static_cast<size_t>((width + 15) / 16 * 2) * height, 0);
  HBITMAP mask = CreateBitmap(width, height, 1, 1, mask_bits.data());
  ICONINFO info{};
  info.fIcon = TRUE;
  info.hbmColor = color;
  info.hbmMask = mask;
  HICON icon = CreateIconIndirect(&info);
  // CreateIconIndirect copies the bitmaps, so both are freed here, also when no icon was made.
  DeleteObject(color);
  if (mask) DeleteObject(mask);
  return icon;
}

}  // namespace ardvix::platform::win32
