// Change notice codes: the one list of every code the program posts or
// reacts to.  Add new codes here, never as bare numbers in other files.
//
// A code carries a class bit (song data, transport display, edits and
// views) and may carry a form bit: the interim form (0x40) of a notice that
// is repeated while a value is dragged, and the final form (0x200) written
// once when the drag ends.  Receivers treat both forms as the base code
// (NoticeBaseCode).
#pragma once

#include <cstdint>

namespace orvandel {

using NoticeCode = int16_t;

// Class bits.
inline constexpr NoticeCode CN_CLASS_SONG = 0x80;        // song data
inline constexpr NoticeCode CN_CLASS_TRANSPORT = 0x100;  // transport and engine display
inline constexpr NoticeCode CN_CLASS_EDIT = 0x400;       // edits and views

// Form bits.
inline constexpr NoticeCode CN_INTERIM = 0x40;   // interim form, merged with identical repeats
inline constexpr NoticeCode CN_FINAL = 0x200;    // final form of a flushed interim notice

// Written over duplicates and over the notices of a released song.
inline constexpr NoticeCode CN_CANCELLED = 272;

// End of a notice buffer (a record whose code is 0).
inline constexpr NoticeCode CN_END = 0;

// Song data.
inline constexpr NoticeCode CN_EVENTS = 129;               // events of a sequence added or changed (value = sequence)
inline constexpr NoticeCode CN_EVENTS_REMOVED = 130;       // event cells inserted or removed, list compacted or grown
inline constexpr NoticeCode CN_OBJECTS = 131;              // environment objects changed
inline constexpr NoticeCode CN_OBJECTS_ALT = 132;          // environment objects changed (treated like 131)
inline constexpr NoticeCode CN_ROOT_ITEM_RESTORED = 133;   // an item of the list at root slot +1948 restored by undo
inline constexpr NoticeCode CN_TRACKS = 135;               // track list of a folder changed
inline constexpr NoticeCode CN_TEMPO_LIST = 137;           // tempo list changed

// Transport and engine display.
inline constexpr NoticeCode CN_LOCATORS = 257;             // locator positions changed
inline constexpr NoticeCode CN_CYCLE = 258;                // cycle switch changed
inline constexpr NoticeCode CN_TEMPO = 259;                // current tempo changed
inline constexpr NoticeCode CN_PLAY_STATE = 260;           // play or pause state changed
inline constexpr NoticeCode CN_TRANSPORT_FIELDS = 261;     // transport option fields and status line changed
inline constexpr NoticeCode CN_BLINK = 262;                // blink phase toggled
inline constexpr NoticeCode CN_ENGINE_REPORT = 263;        // a value the engine left for the display (idle poll)
inline constexpr NoticeCode CN_RECORD_AREA = 265;          // last recorded event or free event count changed
inline constexpr NoticeCode CN_PUNCH = 267;                // punch switches or positions changed
inline constexpr NoticeCode CN_RECORD_DISPLAY = 268;       // draw the live recording display
inline constexpr NoticeCode CN_SOLO = 269;                 // solo or scrub state changed
inline constexpr NoticeCode CN_SYNC_MODE = 270;            // sync mode changed
inline constexpr NoticeCode CN_MIDI_ACTIVITY = 273;        // MIDI input or output activity
inline constexpr NoticeCode CN_SIGNATURE_FIELD = 274;      // time-signature fields of the transport changed
inline constexpr NoticeCode CN_SMPTE_FORMAT = 277;         // SMPTE frame format changed
inline constexpr NoticeCode CN_FILES_DROPPED = 279;        // files dropped on a window
inline constexpr NoticeCode CN_RECORD_STATE = 280;         // record state changed
inline constexpr NoticeCode CN_POSITION = 281;             // song position changed

// Edits and views.
inline constexpr NoticeCode CN_DELAYED = 1025;             // delayed notice: the value counts the update passes left
inline constexpr NoticeCode CN_EVENT_SELECTION = 1026;     // event selection changed, with the first two changed events
inline constexpr NoticeCode CN_SEQUENCE_NAME = 1027;       // a sequence name changed
inline constexpr NoticeCode CN_OBJECT_GEOMETRY = 1029;     // length or position of launches or sequences changed
inline constexpr NoticeCode CN_SEQUENCE_PARAMS = 1030;     // sequence parameters changed
inline constexpr NoticeCode CN_FULL_REDRAW = 1031;         // windows redraw their whole content
inline constexpr NoticeCode CN_ARRANGEMENT_COMPILED = 1033;  // arrangement recompiled (does not mark the song modified)
inline constexpr NoticeCode CN_LINK = 1034;                // linked windows should follow another sequence
inline constexpr NoticeCode CN_SEQUENCE_SCORE = 1035;      // the score style of a sequence changed
inline constexpr NoticeCode CN_OBJECT_PARAMS = 1038;       // program, volume or pan of an environment object changed
inline constexpr NoticeCode CN_OBJECT_NAME = 1039;         // an environment object (name) changed (treated like 1038)
inline constexpr NoticeCode CN_SIGNATURE = 1040;           // time or key signature changed
inline constexpr NoticeCode CN_PRINT_SETTINGS = 1043;      // print settings of a window changed
inline constexpr NoticeCode CN_RESEND_OBJECTS = 1044;      // objects to be sent again
inline constexpr NoticeCode CN_TRACK_INSTRUMENT = 1045;    // record track or a track's instrument changed
inline constexpr NoticeCode CN_SCORE_SYMBOLS = 1046;       // a bar-line, repeat-ending or signature symbol changed
inline constexpr NoticeCode CN_RESTORE_SCREENSET = 1047;   // restore the current screenset
// The same code read by the score: its score-font memory block is forgotten.
inline constexpr NoticeCode CN_SCORE_FONTS_FORGOTTEN = CN_RESTORE_SCREENSET;
inline constexpr NoticeCode CN_INSTRUMENT_SELECTION = 1049;  // a score window's instrument selection changed
inline constexpr NoticeCode CN_SCORE_COUNTDOWN = 1050;     // score countdown over update passes (value = passes left)
inline constexpr NoticeCode CN_TEXT_STYLE = 1051;          // text font or text style changed
inline constexpr NoticeCode CN_SCORE_COUNTDOWN_END = 1057;  // end of a score countdown
inline constexpr NoticeCode CN_SCORE_REFRESH = 1058;       // score refresh flags (value = the flags)
inline constexpr NoticeCode CN_SCORE_LAYOUT = 1059;        // score layout flags (value = the flags; 0x80 clears all lists)
inline constexpr NoticeCode CN_SCORE_COUNTDOWN_ALT = 1060;  // score countdown, second kind
inline constexpr NoticeCode CN_SIGNATURE_SELECTION = 1062;  // selection of the signature sequence changed
inline constexpr NoticeCode CN_SCORE_PAGES = 1065;         // page view of a sequence to be redrawn
inline constexpr NoticeCode CN_INSTRUMENT_STAVES = 1066;   // staves of an instrument changed (value = instrument)
inline constexpr NoticeCode CN_LOCATOR_RANGE = 1073;       // redraw the locator range
inline constexpr NoticeCode CN_TRACK = 1074;               // a track changed
inline constexpr NoticeCode CN_SELECTION = 1075;           // selection changed
inline constexpr NoticeCode CN_SEQUENCE_CONTENT = 1076;    // content of a shown sequence changed (value = sequence)

// The code with its interim and final bits cleared: what receivers react to.
constexpr NoticeCode NoticeBaseCode(NoticeCode code) {
  return static_cast<NoticeCode>(code & ~(CN_INTERIM | CN_FINAL));
}
constexpr NoticeCode InterimForm(NoticeCode code) { return static_cast<NoticeCode>(code | CN_INTERIM); }
constexpr NoticeCode FinalForm(NoticeCode code) {
  return static_cast<NoticeCode>((code & ~CN_INTERIM) | CN_FINAL);
}
constexpr bool IsInterimForm(NoticeCode code) { return (code & CN_INTERIM) != 0; }
constexpr bool IsFinalForm(NoticeCode code) { return (code & CN_FINAL) != 0; }

// Whether a notice with this code marks its song modified: song and edit
// classes do, in every form, except the arrangement compile's base code.
constexpr bool NoticeMarksSongModified(NoticeCode code) {
  return (code & (CN_CLASS_SONG | CN_CLASS_EDIT)) != 0 && code != CN_ARRANGEMENT_COMPILED;
}

}  // namespace orvandel
