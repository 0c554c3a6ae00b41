/*
 * Turns error codes of the MIDI calls into English sentences. MidiErrorText looks a code up in a
 * constant table, and CopyErrorText puts the result into the caller's buffer. The output and input
 * calls both go through it, so they answer alike.
 */
#include "host/mm/mm_errors.h"

#include <cstring>

namespace host {
namespace {

struct CodeText {
  MMRESULT code;
  const char* text;
};

// Searched from the top by code, so the order carries no meaning. A code without an entry here is
// answered with MMSYSERR_BADERRNUM, and success has a text of its own.
constexpr CodeText kTexts[] = {
    {MMSYSERR_NOERROR, "The command was carried out."},
    {MMSYSERR_ERROR, "An unknown error occurred in the MIDI driver."},
    {MMSYSERR_BADDEVICEID, "The device number is out of range."},
    {MMSYSERR_NOTENABLED, "The driver is not enabled."},
    {MMSYSERR_ALLOCATED, "The device is already in use by another program or by this one."},
    {MMSYSERR_INVALHANDLE, "The device handle is not valid."},
    {MMSYSERR_NODRIVER, "No driver is installed for the device."},
    {MMSYSERR_NOMEM, "There is not enough memory for the request."},
    {MMSYSERR_NOTSUPPORTED, "The driver does not support this function."},
    {MMSYSERR_BADERRNUM, "The error number does not exist."},
    {MMSYSERR_INVALFLAG, "A flag that is not valid was passed."},
    {MMSYSERR_INVALPARAM, "A parameter that is not valid was passed."},
    {MMSYSERR_HANDLEBUSY, "The handle is in use by another thread."},
    {MMSYSERR_INVALIDALIAS, "The alias is not known."},
    {MMSYSERR_BADDB, "The driver configuration is damaged."},
    {MMSYSERR_KEYNOTFOUND, "The configuration key was not found."},
    {MMSYSERR_READERROR, "The configuration could not be read."},
    {MMSYSERR_WRITEERROR, "The configuration could not be written."},
    {MMSYSERR_DELETEERROR, "The configuration could not be deleted."},
    {MMSYSERR_VALNOTFOUND, "The configuration value was not found."},
    {MMSYSERR_NODRIVERCB, "The driver does not call back."},
    {MMSYSERR_MOREDATA, "More data is waiting."},
    {MIDIERR_UNPREPARED, "The header has not been prepared."},
    {MIDIERR_STILLPLAYING, "The device is still playing or holds queued buffers."},
    {MIDIERR_NOMAP, "There is no MIDI map."},
    {MIDIERR_NOTREADY, "The MIDI port is busy sending data; try again later."},
    {MIDIERR_NODEVICE, "The MIDI device of the current setup is not connected."},
    {MIDIERR_INVALIDSETUP, "The MIDI setup is damaged."},
    {MIDIERR_BADOPENMODE, "The operation is not possible in the mode the device was opened in."},
    {MIDIERR_DONT_CONTINUE, "The driver asks not to go on."},
};

MMRESULT CopyErrorText(MMRESULT code, char* text, UINT size) {
  if (!text || size == 0) return MMSYSERR_INVALPARAM;
  const char* found = MidiErrorText(code);
  if (!found) {
    // An unknown code still leaves a terminated, empty string for callers that ignore the result.
    text[0] = 0;
    return MMSYSERR_BADERRNUM;
  }
  size_t n = std::strlen(found);
  // Cuts a long text to leave room for the terminator. The size is at least 1 here, so size - 1
  // cannot wrap; a size of 5 keeps four characters, and a size of 1 gives an empty string.
  if (n > size - 1) n = size - 1;
  std::memcpy(text, found, n);
  text[n] = 0;
  return MMSYSERR_NOERROR;
}

}  // namespace

// Returns null for a code not in the table. The text is a string literal, so it stays valid for
// the whole run and must not be freed.
const char* MidiErrorText(MMRESULT code) {
  for (const CodeText& entry : kTexts) {
    if (entry.code == code) return entry.text;
  }
  return nullptr;
}

MMRESULT midiOutGetErrorText(MMRESULT code, char* text, UINT size) { return CopyErrorText(code, text, size); }
MMRESULT midiInGetErrorText(MMRESULT code, char* text, UINT size) { return CopyErrorText(code, text, size); }

}  // namespace host
