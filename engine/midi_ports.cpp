#include "engine/midi_ports.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "engine/sysex_headers.h"
#include "host/kernel/profile.h"

namespace orvandel {
namespace {

constexpr int kMaxNameChars = 99;
constexpr host::UINT kMissingKey = 9999;

bool IsLetterOrDigit(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

}  // namespace

void SanitisePortName(const char* name, char* out, int size) {
  if (!out || size <= 0) return;
  int length = 0, keep = 0;
  for (int i = 0; name && name[i] && i < kMaxNameChars && length < size - 1; ++i) {
    char c = name[i];
    out[length++] = IsLetterOrDigit(c) ? c : '_';
    if (IsLetterOrDigit(c)) keep = length;
  }
  if (keep == 0) {
    if (size >= 2) {
      out[0] = '_';
      out[1] = 0;
    } else {
      out[0] = 0;
    }
    return;
  }
  out[keep] = 0;
}

uint32_t PortEnabled(const char* keyFormat, const char* deviceName) {
  char sanitised[kMaxNameChars + 1];
  SanitisePortName(deviceName, sanitised, sizeof(sanitised));
  char key[160];
  std::snprintf(key, sizeof(key), keyFormat, sanitised);
  host::UINT value = host::GetProfileIntA(kPortSection, key, static_cast<int>(kMissingKey));
  if (value < kMissingKey) return value;
  host::WriteProfileStringA(kPortSection, key, "1");
  return 1;
}

uint32_t InterfaceFlags(host::WORD manufacturer, host::WORD product, const char* name) {
  if (manufacturer == kInterfaceDriverManufacturerId && (product & 0xFF) == 1) return (product & 0x100) ? 3 : 1;
  if (name && (std::strstr(name, "Plexon") || std::strstr(name, "KRX8")))
    return std::strstr(name, "(all)") ? 3 : 1;
  return 0;
}

void MidiOutProc(host::HMIDIOUT, host::UINT message, host::DWORD_PTR, host::DWORD_PTR param1, host::DWORD_PTR) {
  if (message == host::MOM_DONE) SysExHeaderDone(reinterpret_cast<host::MIDIHDR*>(param1));
}

}  // namespace orvandel
