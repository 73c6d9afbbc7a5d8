// The logo's bitmap at the size a display's scaling asks for.
#ifndef ZELKORVA_LOGO_BITMAP_H
#define ZELKORVA_LOGO_BITMAP_H

#include "../common/win32/win32.h"

// The logo's size at 96 DPI, in pixels.
enum { LOGO_WIDTH = 256, LOGO_HEIGHT = 128 };

// The logo for a display of dpi: at 96 DPI the 256 x 128 bitmap ID_LOGO_BITMAP as it is stored;
// at any other DPI a bitmap of 256 x 128 scaled to it, made from the bitmap drawn at twice the
// size (ID_LOGO_BITMAP_2X) shrunk with HALFTONE, which averages the pixels, so it stays sharp up
// to 200 %. The caller owns the bitmap. Null when a resource is missing or the bitmap cannot be
// made.
HBITMAP LoadLogoBitmap(HINSTANCE instance, int dpi);

#endif
