// The drawing layer of the host: device contexts, objects, palettes, raster
// operations, bitmaps, blits, shapes, regions and clipping, fonts and text,
// system colours and frame controls, cursors and icons, printing, PNG files.
#pragma once

#include "host/gdi/bitmap.h"
#include "host/gdi/blit.h"
#include "host/gdi/clip.h"
#include "host/gdi/color.h"
#include "host/gdi/cursor.h"
#include "host/gdi/dc.h"
#include "host/gdi/drawtext.h"
#include "host/gdi/font.h"
#include "host/gdi/frame_control.h"
#include "host/gdi/gdi_types.h"
#include "host/gdi/icon.h"
#include "host/gdi/objects.h"
#include "host/gdi/palette.h"
#include "host/gdi/pen_brush.h"
#include "host/gdi/png.h"
#include "host/gdi/printer.h"
#include "host/gdi/region.h"
#include "host/gdi/shapes.h"
#include "host/gdi/surface.h"
#include "host/gdi/syscolor.h"
#include "host/gdi/text.h"
#include "host/gdi/window_dc.h"
