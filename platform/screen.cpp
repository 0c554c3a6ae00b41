// ENTRY POINT: see screen.h.
#include "platform/screen.h"

#include "platform/app_startup.h"

namespace orvandel {
namespace {
bool screenDataRead = false;
}  // namespace

void InitScreenBrushes() {}
void ReadScreenData() {
  UpdateScreenArea();
  screenDataRead = true;
}
bool ScreenDataRead() { return screenDataRead; }
void FreeFontCache() {}
void DeleteScreenRegion() {}

}  // namespace orvandel
