// ENTRY POINT: see splash.h.
#include "platform/splash.h"

namespace orvandel {
namespace {
bool open = false;
std::string status;
}  // namespace

void OpenSplashWindow() { open = true; }
bool SplashStep() { return true; }
void CloseSplashWindow() { open = false; }
bool SplashOpen() { return open; }
void SetSplashStatus(const char* text) { status = text ? text : ""; }
void ClearSplashStatus() { status.clear(); }
const std::string& SplashStatus() { return status; }
void ShowSplashUntilDone(const char* text) {
  OpenSplashWindow();
  SetSplashStatus(text);
  while (!SplashStep()) {
  }
  CloseSplashWindow();
}

}  // namespace orvandel
