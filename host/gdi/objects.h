// Calls on any drawing object: stock objects, object kinds, records, deletion.
#pragma once

#include "host/gdi/gdi_types.h"

namespace host {

HGDIOBJ GetStockObject(int index);
DWORD GetObjectType(HGDIOBJ object);
// Stock objects are never deleted (answers TRUE); a bitmap selected into a
// DC is not deleted (FALSE); other objects selected into a DC stay usable by
// it until it selects something else.
BOOL DeleteObject(HGDIOBJ object);
// Fills the object's record (LOGPEN, LOGBRUSH, LOGFONT, BITMAP or DIBSECTION,
// WORD entry count for a palette); answers the bytes written, or the size
// needed when out is null; 0 for an unknown handle.
int GetObject(HGDIOBJ object, int size, void* out);

}  // namespace host
