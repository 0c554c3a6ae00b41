// ENTRY POINT: see screen_port.h.
#include "forms/screen_port.h"

#include "platform/app_startup.h"
#include "platform/splash.h"
#include "platform/text.h"

namespace orvandel {
namespace {
host::RECT portRect{};
}  // namespace

bool StartupScreenPort() {
  UpdateScreenArea();
  portRect = ScreenArea();
  SetSplashStatus(ResolveTextID(MakeTextID('G', "lm")));
  return true;
}

host::RECT PortRect() { return portRect; }

void ClearPendingFieldAction() {}

}  // namespace orvandel
