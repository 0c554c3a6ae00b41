/*
 * Reads the display's colour depth and the program's path into one shared record and makes the
 * program folder current. UpdateScreenArea runs first because it recreates the display context
 * that the depth is then asked of. Releasing does nothing until a read has completed.
 */
#include "platform/screen.h"

#include "host/gdi.h"
#include "host/kernel/files.h"
#include "host/kernel/folders.h"
#include "platform/screen_objects.h"

namespace orvandel {
namespace {

struct ScreenData {
  bool read = false;
  int colourBits = 32;
  std::string folder;
  std::string fileName;
};

ScreenData& ScreenState() {
  static ScreenData data;
  return data;
}

}  // namespace

void ReadScreenData() {
  ScreenData& d = ScreenState();
  UpdateScreenArea();
  host::HDC dc = DisplayDC() ? DisplayDC() : ScreenMeasureDC();
  int planes = host::GetDeviceCaps(dc, host::PLANES);
  // One plane of 32 bits per pixel gives 32; four planes give 4, whatever their bits.
  d.colourBits = planes > 1 ? planes : host::GetDeviceCaps(dc, host::BITSPIXEL);
  std::string path = host::ProgramPath();
  size_t slash = path.find_last_of('/');
  // The slash stays with the folder: "/opt/app/prog" splits into "/opt/app/" and "prog". Without a
  // slash the folder is empty and the current directory stays as it was.
  d.folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  d.fileName = slash == std::string::npos ? path : path.substr(slash + 1);
  if (!d.folder.empty()) host::SetCurrentDirectory(d.folder.c_str());
  d.read = true;
}

void ReloadScreenData() {
  DeleteScreenDCs();
  DeleteScreenRegion();
  ReadScreenData();
}

bool ScreenDataRead() { return ScreenState().read; }
int ScreenColourBits() { return ScreenState().colourBits; }
const std::string& ProgramFolderPath() { return ScreenState().folder; }
const std::string& ProgramFileName() { return ScreenState().fileName; }

void ReleaseScreenObjects() {
  if (!ScreenDataRead()) return;
  DeleteScreenDCs();
  FreeScreenObjects();
}

void SetScreenColourBitsForTesting(int bits) { ScreenState().colourBits = bits; }

}  // namespace orvandel
