/*
 * Builds the tables of open input and output devices, feeds received bytes to the parser and
 * reports device failures. `OpenMidiPorts` fills the input table, queues buffers, then fills the
 * output table and starts the timer; `CloseMidiPorts` stops whatever uses a table before freeing
 * it. The driver calls `MidiInProc`, which finds its record through the instance value, passes the
 * bytes on and requeues long buffers while input runs. Callback errors only raise an atomic flag,
 * which `ShowMidiInError` later turns into an alert. Failed open calls go through
 * `OfferMidiOpenError`, whose answer steers the retry loops.
 */
#include "engine/midi_ports.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <functional>
#include <new>

#include "engine/engine_window_hooks.h"
#include "engine/input_ring.h"
#include "engine/midi_input_parser.h"
#include "engine/midi_timer.h"
#include "engine/sysex_headers.h"
#include "host/kernel/profile.h"
#include "host/mem/global_heap.h"
#include "host/user/shell_records.h"
#include "platform/alerts.h"

namespace orvandel {
namespace {

constexpr int kMaxNameChars = 99;
// Passed as the default to `GetProfileIntA`, so a result of 9999 or more counts as no usable
// entry.
constexpr host::UINT kMissingKey = 9999;
constexpr int kMaxInputBufferBytes = 65536;
constexpr int kRetryButton = 3;
constexpr int kNoMoreWarningsButton = 1;
// Written into a buffer's first byte before it is handed to the driver, both when first queued and
// when requeued.
constexpr host::BYTE kEmptyBufferMark = 0xF5;

// ^0, ^1 and ^2 are the device name, the function and the driver's error text, in the order
// `OfferMidiOpenError` sets them.
constexpr const char* kOpenErrorAlert =
    "[2][While trying to open MIDI port \"^0\" in function \"^1\", the error \"^2\" occured.|Make sure that the "
    "MIDI interface is connected and switched on.][No more warnings||Give up|Retry]";
constexpr const char* kInputErrorAlert = "[2][A MIDI In Error occured.][OK]";

// Raised in `OpenOutputs` even when no device was kept, so it tells that opening was carried out,
// not that a port exists.
std::atomic<bool> portsOpen{false};
// Set while input stops: returned buffers are not queued again.
std::atomic<bool> inputClosing{false};
std::atomic<bool> inputError{false};
bool inputErrorShown = false;
bool noMoreWarnings = false;

// Not atomic, unlike the output table: the callback reaches its record through the instance
// pointer instead. Open devices hold pointers into this array, so it must not move or be freed
// before they are closed.
MidiInPort* inTable = nullptr;
std::atomic<int> inCount{0};
std::atomic<MidiOutPort*> outTable{nullptr};
std::atomic<int> outCount{0};

bool IsLetterOrDigit(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

// The device name of a capabilities record, always terminated.
template <class Caps>
const char* NameOf(Caps& caps) {
  // The terminator goes into the record itself, so later readers of `szPname` such as
  // `OutputPortName` also find a terminated name.
  caps.szPname[host::MAXPNAMELEN - 1] = 0;
  return caps.szPname;
}

host::MMRESULT GetCaps(host::UINT device, host::MIDIINCAPS* caps) {
  return host::midiInGetDevCapsA(device, caps, sizeof(*caps));
}
host::MMRESULT GetCaps(host::UINT device, host::MIDIOUTCAPS* caps) {
  return host::midiOutGetDevCapsA(device, caps, sizeof(*caps));
}

// Reads a device's capabilities, offering the open-error alert on failure
// (the device has no name yet).
template <class Caps>
bool ReadCaps(bool input, host::UINT device, Caps* caps) {
  for (;;) {
    host::MMRESULT result = GetCaps(device, caps);
    if (result == host::MMSYSERR_NOERROR) return true;
    *caps = Caps{};
    if (!OfferMidiOpenError(input, "", input ? "midiInGetDevCaps" : "midiOutGetDevCaps", result)) return false;
  }
}

// Opens one device: the first failure stops any sound the program plays and
// tries once more (for input also when the device is taken); the device
// taken by another program is then skipped silently, other failures offer
// the open-error alert.  `gaveUp` tells a failure the user gave up on.
bool OpenDevice(bool input, const char* name, const std::function<host::MMRESULT()>& open, bool* gaveUp) {
  *gaveUp = false;
  // An output that is taken returns at once, without stopping any sound. An input that is taken
  // twice costs one extra attempt and then returns false with `gaveUp` still false, so the other
  // ports of its interface are still tried.
  host::MMRESULT result = open();
  bool retried = false;
  while (result != host::MMSYSERR_NOERROR) {
    if (!input && result == host::MMSYSERR_ALLOCATED) return false;
    if (!retried) {
      retried = true;
      // A null sound name stops the sound now playing, which may be what holds the device.
      host::PlaySoundA(nullptr, 0, 0);
      result = open();
      continue;
    }
    if (result == host::MMSYSERR_ALLOCATED) return false;
    if (!OfferMidiOpenError(input, name, input ? "midiInOpen" : "midiOutOpen", result)) {
      *gaveUp = true;
      return false;
    }
    result = open();
  }
  return true;
}

void OpenInputs() {
  host::UINT devices = host::midiInGetNumDevs();
  // At least one element is allocated, so a null table means failure and not a machine without
  // devices.
  inTable = new (std::nothrow) MidiInPort[devices ? devices : 1];
  if (!inTable) return;
  int kept = 0;
  bool interfaceFailed = false;
  for (host::UINT id = 0; id < devices; ++id) {
    // The slot is chosen by devices kept, not by device id, so a skipped device's slot is used
    // again. With three devices and the second disabled, device 2 lands in record 1. The reset
    // clears what the skipped device left there.
    MidiInPort& record = inTable[kept];
    record = MidiInPort{};
    // Set before the device is opened, because the callback reads the index to choose the parser
    // state.
    record.index = kept;
    if (!ReadCaps(true, id, &record.caps)) continue;
    const char* name = NameOf(record.caps);
    record.interfaceFlags = InterfaceFlags(record.caps.wMid, record.caps.wPid, name);
    bool member = (record.interfaceFlags & kInterfaceMember) != 0;
    // Once the user gives up on one port of an interface, its remaining member ports are skipped
    // without another alert. Devices that are not members are still tried.
    if (interfaceFailed && member) continue;
    if (PortEnabled("MidiIn_%s", name) == 0) continue;
    bool gaveUp = false;
    auto open = [&] {
      return host::midiInOpen(&record.handle, id, MidiInProc, reinterpret_cast<host::DWORD_PTR>(&record),
                              host::CALLBACK_FUNCTION | host::MIDI_IO_STATUS);
    };
    if (!OpenDevice(true, name, open, &gaveUp)) {
      record.handle = 0;
      if (gaveUp && member) interfaceFailed = true;
      continue;
    }
    ++kept;
  }
  inCount.store(kept, std::memory_order_release);
}

// False when the table cannot be allocated.
bool OpenOutputs() {
  host::UINT devices = host::midiOutGetNumDevs();
  MidiOutPort* table = new (std::nothrow) MidiOutPort[devices ? devices : 1];
  if (!table) return false;
  int kept = 0;
  bool interfaceFailed = false;
  for (host::UINT id = 0; id < devices; ++id) {
    MidiOutPort& record = table[kept];
    record = MidiOutPort{};
    if (!ReadCaps(false, id, &record.caps)) continue;
    const char* name = NameOf(record.caps);
    record.interfaceFlags = InterfaceFlags(record.caps.wMid, record.caps.wPid, name);
    bool member = (record.interfaceFlags & kInterfaceMember) != 0;
    if (interfaceFailed && member) continue;
    if (PortEnabled("MidiOut_%s", name) == 0) continue;
    bool gaveUp = false;
    auto open = [&] {
      return host::midiOutOpen(&record.handle, id, MidiOutProc, reinterpret_cast<host::DWORD_PTR>(&record),
                               host::CALLBACK_FUNCTION);
    };
    if (!OpenDevice(false, name, open, &gaveUp)) {
      record.handle = 0;
      if (gaveUp && member) interfaceFailed = true;
      continue;
    }
    ++kept;
  }
  // The count is stored last with release order, so a thread that reads a nonzero count also sees
  // the table and its filled records.
  outTable.store(table, std::memory_order_release);
  portsOpen.store(true, std::memory_order_release);
  outCount.store(kept, std::memory_order_release);
  CreateSysExHeaders();
  return true;
}

// Queues one input buffer of `bytes` bytes in header `header`; false when
// the user gave up after a failed prepare or add.
bool QueueInputBuffer(MidiInPort& record, host::MIDIHDR& header, int bytes) {
  host::HGLOBAL memory = host::GlobalAlloc(host::GMEM_MOVEABLE, static_cast<host::DWORD>(bytes));
  if (!memory) return true;  // out of memory: fewer buffers
  // The block stays locked until `StopMidiInput`, since the driver writes through this address for
  // as long as the buffer is in use.
  host::Addr32 at = host::GlobalLock(memory);
  if (!at) {
    host::GlobalFree(memory);
    return true;
  }
  // The header must be zeroed before it is prepared, as the driver keeps its state in the flags.
  header = host::MIDIHDR{};
  header.lpData = reinterpret_cast<char*>(host::HostPtr(at));
  header.dwBufferLength = static_cast<host::DWORD>(bytes);
  // Stored before the prepare call, so when the user gives up below, `StopMidiInput` still finds
  // the block and frees it.
  header.dwUser = memory;
  const char* name = NameOf(record.caps);
  host::MMRESULT result;
  while ((result = host::midiInPrepareHeader(record.handle, &header, sizeof(host::MIDIHDR))) != 0) {
    if (!OfferMidiOpenError(true, name, "midiInPrepareHeader", result)) return false;
  }
  header.lpData[0] = static_cast<char>(kEmptyBufferMark);
  while ((result = host::midiInAddBuffer(record.handle, &header, sizeof(host::MIDIHDR))) != 0) {
    if (!OfferMidiOpenError(true, name, "midiInAddBuffer", result)) return false;
  }
  return true;
}

// A nonzero `dwUser` marks a header in use; `StopMidiInput` zeroes it when the memory is freed.
bool HoldsBuffers(const MidiInPort& record) {
  return std::any_of(std::begin(record.headers), std::end(record.headers),
                     [](const host::MIDIHDR& h) { return h.dwUser != 0; });
}

// Whether `header` is one of the record's input headers.
bool IsRecordHeader(const MidiInPort* record, const host::MIDIHDR* header) {
  if (!record || !header) return false;
  // `std::less` orders even pointers into unrelated objects, which a plain `<` does not promise.
  std::less<const host::MIDIHDR*> before;
  return !before(header, record->headers) && before(header, record->headers + kInputHeaderCount);
}

// Queues a buffer the driver gave back once more, emptied and marked,
// unless input is stopping.
void RequeueInputBuffer(host::HMIDIIN in, host::MIDIHDR* header) {
  // A reset hands back every queued buffer through the callback; queueing them again here would
  // leave the driver holding memory that `StopMidiInput` is about to free.
  if (inputClosing.load(std::memory_order_acquire)) return;
  header->lpData[0] = static_cast<char>(kEmptyBufferMark);
  header->dwBytesRecorded = 0;
  host::midiInAddBuffer(in, header, sizeof(host::MIDIHDR));
}

// Cuts the text to `size` - 1 characters and terminates it: with size 8, "No driver" becomes "No
// driv". The bounded length also copes with a name field that has no terminator.
void CopyName(char* buffer, int size, const char* text) {
  if (!buffer || size <= 0) return;
  size_t n = std::min<size_t>(strnlen(text, host::MAXPNAMELEN), static_cast<size_t>(size - 1));
  std::memcpy(buffer, text, n);
  buffer[n] = 0;
}

}  // namespace

// `keep` remembers the length just after the last letter or digit, and the final cut drops
// everything behind it. "USB MIDI (2)" is first written as "USB_MIDI__2_" and ends as
// "USB_MIDI__2". A null name gives "_", or an empty text when `size` is 1.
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

// Names that sanitise alike, such as "A-B" and "A B", share one key and so are enabled or disabled
// together.
uint32_t PortEnabled(const char* keyFormat, const char* deviceName) {
  char sanitised[kMaxNameChars + 1];
  SanitisePortName(deviceName, sanitised, sizeof(sanitised));
  char key[160];
  std::snprintf(key, sizeof(key), keyFormat, sanitised);
  host::UINT value = host::GetProfileIntA(kPortSection, key, static_cast<int>(kMissingKey));
  if (value < kMissingKey) return value;
  // Writing the default leaves an entry in WIN.INI that can later be set to 0 to disable the
  // device.
  host::WriteProfileStringA(kPortSection, key, "1");
  return 1;
}

// The driver's ids are tested first: product 0x0001 gives 1 and 0x0101 gives 3, while 0x0002 falls
// through to the name test. That test is case-sensitive and looks for the fragments anywhere in
// the name.
uint32_t InterfaceFlags(host::WORD manufacturer, host::WORD product, const char* name) {
  if (manufacturer == kInterfaceDriverManufacturerId && (product & 0xFF) == 1) return (product & 0x100) ? 3 : 1;
  if (name && (std::strstr(name, "Plexon") || std::strstr(name, "KRX8")))
    return std::strstr(name, "(all)") ? 3 : 1;
  return 0;
}

void OpenMidiPorts() {
  if (portsOpen.load(std::memory_order_acquire)) return;
  EngineWindowHooksTable().setStartupStatus("Initializing MIDI ports");
  OpenInputs();
  // The answer is not used: giving up on an input buffer does not keep the outputs from being
  // opened.
  StartMidiInput(0, 0);
  if (!OpenOutputs()) {
    // `portsOpen` is still false here, but `CloseMidiPorts` does not test it and so closes the
    // inputs already opened.
    CloseMidiPorts();
    EngineWindowHooksTable().clearStartupStatus();
    return;
  }
  StartMidiTimer();
  EngineWindowHooksTable().clearStartupStatus();
}

void CloseMidiPorts() {
  portsOpen.store(false, std::memory_order_release);
  StopMidiTimer();
  // Must run while `inCount` is still set, as it loops over that count, and before the closes,
  // because `midiInClose` fails while buffers are queued.
  StopMidiInput();
  int inputs = inCount.exchange(0, std::memory_order_acq_rel);
  for (int i = 0; i < inputs; ++i) {
    if (inTable[i].handle) host::midiInClose(inTable[i].handle);
  }
  delete[] inTable;
  inTable = nullptr;
  // Every header the drivers still hold comes back with the resets; the
  // pool's headers are unprepared while their handles are still open.
  int outputs = outCount.exchange(0, std::memory_order_acq_rel);
  MidiOutPort* table = outTable.exchange(nullptr, std::memory_order_acq_rel);
  for (int i = 0; i < outputs; ++i) host::midiOutReset(table[i].handle);
  DestroySysExHeaders();
  for (int i = 0; i < outputs; ++i) host::midiOutClose(table[i].handle);
  delete[] table;
}

bool MidiPortsOpen() { return portsOpen.load(std::memory_order_acquire); }

bool StartMidiInput(int buffers, int size) {
  if (buffers <= 0) buffers = kDefaultInputBuffers;
  if (size <= 0) size = kDefaultInputBufferBytes;
  // Limits are applied in two steps: a call with (200, 100000) is cut to 100 buffers of 65536
  // bytes here, and for an interface member to 2 of 1024 below.
  buffers = std::min(buffers, kInputHeaderCount);
  size = std::min(size, kMaxInputBufferBytes);
  int inputs = inCount.load(std::memory_order_acquire);
  for (int i = 0; i < inputs; ++i) {
    MidiInPort& record = inTable[i];
    if (!record.handle) continue;
    // A device that still holds its buffers keeps them: clearing queued
    // headers would take them from under the driver.
    if (!HoldsBuffers(record)) {
      int count = buffers, bytes = size;
      if (record.interfaceFlags & kInterfaceMember) {
        count = std::min(count, kInterfaceInputBuffers);
        bytes = std::min(bytes, kInterfaceInputBufferBytes);
      }
      for (host::MIDIHDR& header : record.headers) header = host::MIDIHDR{};
      for (int b = 0; b < count; ++b) {
        if (!QueueInputBuffer(record, record.headers[b], bytes)) return false;
      }
    }
    // Reached also by a device that kept its buffers, which is then simply started again.
    host::midiInStart(record.handle);
  }
  return true;
}

void StopMidiInput() {
  // Must be raised before the first reset, since the resets return buffers through `MidiInProc`.
  inputClosing.store(true, std::memory_order_release);
  int inputs = inCount.load(std::memory_order_acquire);
  for (int i = 0; i < inputs; ++i) {
    MidiInPort& record = inTable[i];
    if (!record.handle) continue;
    host::midiInReset(record.handle);
    for (host::MIDIHDR& header : record.headers) {
      if (!header.dwUser) continue;
      // Unprepare comes before the free, while the header still points at valid memory.
      host::midiInUnprepareHeader(record.handle, &header, sizeof(host::MIDIHDR));
      host::HGLOBAL memory = static_cast<host::HGLOBAL>(header.dwUser);
      host::GlobalUnlock(memory);
      host::GlobalFree(memory);
      header = host::MIDIHDR{};
    }
  }
  inputClosing.store(false, std::memory_order_release);
}

bool OfferMidiOpenError(bool input, const char* deviceName, const char* function, host::MMRESULT code) {
  // Tested before anything else, so later failures in every retry loop end as "give up" with no
  // alert.
  if (noMoreWarnings) return false;
  char text[256] = {};
  if (input) host::midiInGetErrorTextA(code, text, sizeof(text));
  else host::midiOutGetErrorTextA(code, text, sizeof(text));
  SetAlertParams(AlertParam(deviceName ? deviceName : ""), AlertParam(function), AlertParam(text), AlertParam());
  int button = Alert(kRetryButton, kOpenErrorAlert);
  SetAlertParams(AlertParam(), AlertParam(), AlertParam(), AlertParam());
  if (button == kRetryButton) return true;
  if (button == kNoMoreWarningsButton) noMoreWarnings = true;
  return false;
}

void ShowMidiInError() {
  // Both flags are taken, so neither is left raised for the next poll.
  bool driverError = inputError.exchange(false, std::memory_order_acq_rel);
  bool ringOverflow = TakeInputRingOverflow();
  if (!driverError && !ringOverflow) return;
  if (inputErrorShown) return;
  // Set before the alert opens, so a poll that runs while it is showing returns above.
  inputErrorShown = true;
  Alert(1, kInputErrorAlert);
}

int OutputPortName(char* buffer, int size, int port) {
  if (port <= 0) {
    CopyName(buffer, size, "No driver");
    return 1;
  }
  const MidiOutPort* record = MidiOutputRecord(port - 1);
  if (!record) return 1;
  CopyName(buffer, size, record->caps.szPname);
  return record->handle != 0 ? 1 : 0;
}

int OutputPortCount() { return MidiOutputRecordCount() + 1; }

const MidiInPort* MidiInputRecord(int index) {
  if (index < 0 || index >= inCount.load(std::memory_order_acquire)) return nullptr;
  return &inTable[index];
}

// Reads the count before the table, the reverse of the order in which `OpenOutputs` publishes
// them. The pointer is valid only until `CloseMidiPorts`.
const MidiOutPort* MidiOutputRecord(int index) {
  if (index < 0 || index >= outCount.load(std::memory_order_acquire)) return nullptr;
  return &outTable.load(std::memory_order_acquire)[index];
}

int MidiInputRecordCount() { return inCount.load(std::memory_order_acquire); }

void ResetMidiPortWarnings() {
  noMoreWarnings = false;
  inputErrorShown = false;
  inputError.store(false, std::memory_order_release);
}

int MidiOutputRecordCount() { return outCount.load(std::memory_order_acquire); }

// With two records, ports 1 and 2 give their handles while 0 and 3 give 0, so a caller must itself
// expand port 0 into all ports.
host::HMIDIOUT MidiOutputHandle(int port) {
  if (port < 1 || port > outCount.load(std::memory_order_acquire)) return 0;
  return outTable.load(std::memory_order_acquire)[port - 1].handle;
}

bool MidiInErrorPending() { return inputError.load(std::memory_order_acquire); }

void MidiInProc(host::HMIDIIN in, host::UINT message, host::DWORD_PTR instance, host::DWORD_PTR param1,
                host::DWORD_PTR) {
  // The instance is the device's input record; its index selects the
  // parser state, so each port keeps its own running status and SysEx.
  const auto* record = reinterpret_cast<const MidiInPort*>(instance);
  int port = record ? record->index : 0;
  switch (message) {
    case host::MIM_DATA:
    case host::MIM_MOREDATA: {
      // A short message is packed with the status in the lowest byte: 0x00403C90 is the note-on 90
      // 3C 40.
      auto status = static_cast<uint8_t>(param1);
      auto data1 = static_cast<uint8_t>(param1 >> 8);
      auto data2 = static_cast<uint8_t>(param1 >> 16);
      bool channel = status >= 0x80 && status < 0xF0;
      uint8_t kind = status & 0xF0;
      MidiInPortByte(port, status);
      // Only the data bytes the status calls for are fed: two for 0x90, one for 0xC0, none for
      // 0xF8. An unused zero byte would otherwise reach the parser as data.
      if (channel || status == 0xF1 || status == 0xF2 || status == 0xF3) MidiInPortByte(port, data1);
      if ((channel && kind != 0xC0 && kind != 0xD0) || status == 0xF2) MidiInPortByte(port, data2);
      break;
    }
    case host::MIM_LONGDATA:
    case host::MIM_LONGERROR: {
      auto* header = reinterpret_cast<host::MIDIHDR*>(param1);
      if (!IsRecordHeader(reinterpret_cast<const MidiInPort*>(instance), header)) break;
      if (message == host::MIM_LONGERROR) {
        // The bytes of a broken SysEx are not fed; the buffer is queued
        // again all the same, or every error would cost one.
        inputError.store(true, std::memory_order_release);
      } else {
        host::DWORD count = std::min(header->dwBytesRecorded, header->dwBufferLength);
        // Fed before the requeue, which overwrites the first byte and lets the driver fill the
        // buffer again.
        for (host::DWORD i = 0; i < count; ++i) MidiInPortByte(port, static_cast<uint8_t>(header->lpData[i]));
      }
      RequeueInputBuffer(in, header);
      break;
    }
    case host::MIM_ERROR:
      inputError.store(true, std::memory_order_release);
      break;
    default:
      break;
  }
}

// Also runs during the `midiOutReset` calls of `CloseMidiPorts`, which is why the header pool is
// destroyed only after them.
void MidiOutProc(host::HMIDIOUT, host::UINT message, host::DWORD_PTR, host::DWORD_PTR param1, host::DWORD_PTR) {
  if (message == host::MOM_DONE) SysExHeaderDone(reinterpret_cast<host::MIDIHDR*>(param1));
}

}  // namespace orvandel
