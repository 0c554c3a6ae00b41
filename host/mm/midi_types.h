// The records, flags and callback messages of the MIDI port calls, with the
// platform's field names and numbers.  Our own declarations: the headers are
// plain C++ structs, and pointer-sized values (instance data, the header in
// a callback) are DWORD_PTR, wide enough for a host pointer.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/types.h"

namespace host {

using DWORD_PTR = uintptr_t;
using HMIDIOUT = HANDLE;
using HMIDIIN = HANDLE;
using MMVERSION = UINT;

inline constexpr size_t MAXPNAMELEN = 32;

// Device id of the MIDI mapper (not provided: answers MMSYSERR_BADDEVICEID).
inline constexpr UINT MIDI_MAPPER = 0xFFFFFFFFu;

// Open flags.
inline constexpr DWORD CALLBACK_TYPEMASK = 0x00070000;
inline constexpr DWORD CALLBACK_NULL = 0x00000000;
inline constexpr DWORD CALLBACK_WINDOW = 0x00010000;
inline constexpr DWORD CALLBACK_TASK = 0x00020000;
inline constexpr DWORD CALLBACK_THREAD = CALLBACK_TASK;
inline constexpr DWORD CALLBACK_FUNCTION = 0x00030000;
inline constexpr DWORD CALLBACK_EVENT = 0x00050000;
inline constexpr DWORD MIDI_IO_STATUS = 0x00000020;

// Callback messages.
inline constexpr UINT MIM_OPEN = 0x3C1;
inline constexpr UINT MIM_CLOSE = 0x3C2;
inline constexpr UINT MIM_DATA = 0x3C3;
inline constexpr UINT MIM_LONGDATA = 0x3C4;
inline constexpr UINT MIM_ERROR = 0x3C5;
inline constexpr UINT MIM_LONGERROR = 0x3C6;
inline constexpr UINT MOM_OPEN = 0x3C7;
inline constexpr UINT MOM_CLOSE = 0x3C8;
inline constexpr UINT MOM_DONE = 0x3C9;
inline constexpr UINT MIM_MOREDATA = 0x3CC;

// Header flags.
inline constexpr DWORD MHDR_DONE = 0x00000001;
inline constexpr DWORD MHDR_PREPARED = 0x00000002;
inline constexpr DWORD MHDR_INQUEUE = 0x00000004;
inline constexpr DWORD MHDR_ISSTRM = 0x00000008;

// Output technologies and support flags.
inline constexpr WORD MOD_MIDIPORT = 1;
inline constexpr WORD MOD_SYNTH = 2;
inline constexpr WORD MOD_SQSYNTH = 3;
inline constexpr WORD MOD_FMSYNTH = 4;
inline constexpr WORD MOD_MAPPER = 5;
inline constexpr WORD MOD_WAVETABLE = 6;
inline constexpr WORD MOD_SWSYNTH = 7;
inline constexpr DWORD MIDICAPS_VOLUME = 0x0001;
inline constexpr DWORD MIDICAPS_LRVOLUME = 0x0002;
inline constexpr DWORD MIDICAPS_CACHE = 0x0004;
inline constexpr DWORD MIDICAPS_STREAM = 0x0008;

// The manufacturer and product ids of a device no registry knows.
inline constexpr WORD MM_UNMAPPED = 0xFFFF;
inline constexpr WORD MM_PID_UNMAPPED = 0xFFFF;

// A buffer of long MIDI data: a SysEx to send or a buffer input is written
// into.  `lpData` and `dwBufferLength` belong to the caller; the driver
// writes `dwBytesRecorded` (input) and the MHDR_DONE and MHDR_INQUEUE bits of
// `dwFlags`.  While MHDR_INQUEUE is set the header belongs to the driver.
struct MIDIHDR {
  char* lpData = nullptr;
  DWORD dwBufferLength = 0;
  DWORD dwBytesRecorded = 0;
  DWORD_PTR dwUser = 0;
  DWORD dwFlags = 0;
  MIDIHDR* lpNext = nullptr;  // reserved for the driver
  DWORD_PTR reserved = 0;
  DWORD dwOffset = 0;
  DWORD_PTR dwReserved[8] = {};
};
using LPMIDIHDR = MIDIHDR*;

struct MIDIOUTCAPS {
  WORD wMid = 0;
  WORD wPid = 0;
  MMVERSION vDriverVersion = 0;
  char szPname[MAXPNAMELEN] = {};
  WORD wTechnology = 0;
  WORD wVoices = 0;
  WORD wNotes = 0;
  WORD wChannelMask = 0;
  DWORD dwSupport = 0;
};
using MIDIOUTCAPSA = MIDIOUTCAPS;

struct MIDIINCAPS {
  WORD wMid = 0;
  WORD wPid = 0;
  MMVERSION vDriverVersion = 0;
  char szPname[MAXPNAMELEN] = {};
  DWORD dwSupport = 0;
};
using MIDIINCAPSA = MIDIINCAPS;

// The function a port calls back: the port's handle, the message, the
// instance data given to the open call and two message parameters.
using MIDICALLBACK = void (*)(HANDLE port, UINT message, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR param2);

}  // namespace host
