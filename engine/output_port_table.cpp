/*
 * Keeps the table of open MIDI outputs that routing reads by index, and lends long-message headers
 * with fixed buffers. OpenOutputPortsForPlayback opens the host's devices and publishes them
 * through SetOutputPorts; its partner undoes that. A header goes from TakeSysExHeader to the
 * caller, who fills it, then to SendLongMessage, and comes back through the MOM_DONE callback or
 * straight away when the send is refused. The taken flag is what the timer thread and the callback
 * thread share, so the two hand headers over without a lock.
 */
#include "engine/output_port_table.h"

#include <atomic>

#include "host/mm/midi_out.h"

namespace orvandel {
namespace {

// The table is written only while nothing plays; readers load the count
// with acquire after the portRecords were stored.
OutputPortRecord portRecords[kMaxOutputPorts];
std::atomic<int> portRecordCount{0};
// The handles OpenOutputPortsForPlayback opened (closed by its partner
// whatever the table holds by then).
host::HMIDIOUT portOpenedHere[kMaxOutputPorts] = {};

// `preparedFor` outlives the loan: a returned header stays prepared for its device, so taking it
// again for the same handle skips the prepare call. 0 means not prepared.
struct HeaderEntry {
  host::MIDIHDR header;
  host::HMIDIOUT preparedFor = 0;
  std::atomic<bool> taken{false};
};
HeaderEntry headerPool[kSysExHeaderCount];
char headerBuffers[kSysExHeaderCount][kSysExBufferBytes];

// Matches by address, so a null or foreign pointer gives -1 and the callers ignore it.
int IndexOf(const host::MIDIHDR* header) {
  for (int i = 0; i < kSysExHeaderCount; ++i) {
    if (&headerPool[i].header == header) return i;
  }
  return -1;
}

}  // namespace

int OpenOutputPortCount() { return portRecordCount.load(std::memory_order_acquire); }

OutputPortRecord OutputPortAt(int index) {
  if (index < 0 || index >= OpenOutputPortCount()) return {};
  return portRecords[index];
}

void SetOutputPorts(const OutputPortRecord* from, int count) {
  if (count < 0) count = 0;
  if (count > kMaxOutputPorts) count = kMaxOutputPorts;
  // The count drops to 0 before the records change and rises again after the last one is stored,
  // so a reader that loads it in between sees an empty table.
  portRecordCount.store(0, std::memory_order_release);
  for (int i = 0; i < count; ++i) portRecords[i] = from ? from[i] : OutputPortRecord{};
  for (int i = count; i < kMaxOutputPorts; ++i) portRecords[i] = {};
  portRecordCount.store(count, std::memory_order_release);
}

int OpenOutputPortsForPlayback() {
  // Closing first keeps the handles of an earlier opening from being overwritten and lost.
  CloseOutputPortsForPlayback();
  OutputPortRecord opened[kMaxOutputPorts];
  int count = 0;
  host::UINT devices = host::midiOutGetNumDevs();
  for (host::UINT d = 0; d < devices && count < kMaxOutputPorts; ++d) {
    host::HMIDIOUT handle = 0;
    // A device that refuses to open takes up no record: if device 1 of 0..2 fails, device 2
    // becomes record 1, which is port 2.
    if (host::midiOutOpen(&handle, d, &SysExOutputCallback, 0, host::CALLBACK_FUNCTION) != host::MMSYSERR_NOERROR)
      continue;
    opened[count] = {handle, 0};
    portOpenedHere[count] = handle;
    ++count;
  }
  SetOutputPorts(opened, count);
  return count;
}

void CloseOutputPortsForPlayback() {
  for (host::HMIDIOUT& handle : portOpenedHere) {
    if (!handle) continue;
    // The order matters: the reset makes the driver give back buffers still queued, a header can
    // be unprepared only once it is no longer queued, and both need the handle still open.
    host::midiOutReset(handle);
    for (HeaderEntry& e : headerPool) {
      if (e.preparedFor == handle) {
        host::midiOutUnprepareHeader(e.preparedFor, &e.header, sizeof(host::MIDIHDR));
        e.preparedFor = 0;
      }
    }
    host::midiOutClose(handle);
    handle = 0;
  }
  SetOutputPorts(nullptr, 0);
}

host::MIDIHDR* TakeSysExHeader(host::HMIDIOUT handle) {
  if (!handle) return nullptr;
  for (int i = 0; i < kSysExHeaderCount; ++i) {
    HeaderEntry& e = headerPool[i];
    bool expected = false;
    // The plain load skips taken entries cheaply; the exchange decides who gets a free one. Its
    // acquire pairs with the release store in ReturnSysExHeader.
    if (e.taken.load(std::memory_order_relaxed) ||
        !e.taken.compare_exchange_strong(expected, true, std::memory_order_acquire))
      continue;
    if (e.preparedFor != handle) {
      if (e.preparedFor) host::midiOutUnprepareHeader(e.preparedFor, &e.header, sizeof(host::MIDIHDR));
      e.preparedFor = 0;
      e.header = host::MIDIHDR{};
      e.header.lpData = headerBuffers[i];
      e.header.dwBufferLength = kSysExBufferBytes;
      // On failure `preparedFor` stays 0, so whoever takes this entry next prepares it afresh.
      if (host::midiOutPrepareHeader(handle, &e.header, sizeof(host::MIDIHDR)) != host::MMSYSERR_NOERROR) {
        e.taken.store(false, std::memory_order_release);
        return nullptr;
      }
      e.preparedFor = handle;
    }
    e.header.dwBufferLength = kSysExBufferBytes;
    e.header.dwBytesRecorded = 0;
    return &e.header;
  }
  return nullptr;
}

void SendLongMessage(host::MIDIHDR* header) {
  int i = IndexOf(header);
  if (i < 0) return;
  HeaderEntry& e = headerPool[i];
  // midiOutLongMsg sends dwBufferLength bytes, so the length shrinks to the used part: 12 recorded
  // bytes send 12, not 4096. It stays short while the driver holds the header. An empty message is
  // treated as refused without calling the driver.
  header->dwBufferLength = header->dwBytesRecorded;
  host::MMRESULT r = header->dwBufferLength == 0
                         ? host::MMSYSERR_INVALPARAM
                         : host::midiOutLongMsg(e.preparedFor, header, sizeof(host::MIDIHDR));
  if (r != host::MMSYSERR_NOERROR) {
    header->dwBufferLength = kSysExBufferBytes;
    ReturnSysExHeader(header);
  }
}

void ReturnSysExHeader(host::MIDIHDR* header) {
  int i = IndexOf(header);
  if (i < 0) return;
  // The length is restored before the release store, because another thread may own the header as
  // soon as `taken` is false.
  headerPool[i].header.dwBufferLength = kSysExBufferBytes;
  headerPool[i].taken.store(false, std::memory_order_release);
}

int FreeSysExHeaderCount() {
  int n = 0;
  for (const HeaderEntry& e : headerPool) n += e.taken.load(std::memory_order_acquire) ? 0 : 1;
  return n;
}

void SysExOutputCallback(host::HANDLE, host::UINT message, host::DWORD_PTR, host::DWORD_PTR param1,
                         host::DWORD_PTR) {
  if (message == host::MOM_DONE) ReturnSysExHeader(reinterpret_cast<host::MIDIHDR*>(param1));
}

}  // namespace orvandel
