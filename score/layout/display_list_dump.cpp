/*
 * Turns a display list into text by walking its objects in order and building one line for each,
 * chosen by the object's kind. The header fields and the kind's own fields are read through
 * DisplayObjectRef; positions are taken relative to the origin in the options. The options decide
 * which lines and which details appear, and the list itself is only read.
 */
#include "score/layout/display_list_dump.h"

#include <cstdio>

#include "score/layout/display_lists.h"
#include "score/layout/display_object.h"

namespace orvandel {

namespace {

// One call yields at most 159 characters, since snprintf cuts the rest to fit the buffer. Long
// lines are therefore joined from several calls: a chord gets one or more pieces per note, so its
// length isn't bound by the buffer.
std::string Format(const char* format, auto... args) {
  char text[160];
  std::snprintf(text, sizeof text, format, args...);
  return text;
}

}  // namespace

std::string DumpDisplayList(Handle list, const DumpOptions& options) {
  std::string out;
  ForEachDisplayObject(list, [&](DisplayObjectRef o) {
    // Positions hold 256 units per tick. With origin 49152, position 98304 prints as 192. The
    // division rounds toward zero, so an object less than one tick before the origin prints as 0.
    const int32_t at = (o.Position() - options.origin) / 256;
    const bool full = !options.compact;
    std::string line;
    switch (o.Kind()) {
      case kObjectChord: {
        line = Format("chord %02X %d v%d st%02X hd%02X bm%02X", o.Flags(), at, o.ChordValue(), o.StemFlags(),
                      o.HeadFlags(), o.BeamCounts());
        if (full) line += Format(" sp%d,%d dx%d", o.SpaceBefore(), o.SpaceAfter(), o.Displacement());
        for (int i = 0; i < o.NoteCount(); ++i) {
          ChordNoteRef n = o.Note(i);
          line += Format(" [%d", n.StaffPosition());
          // The low four bits are the accidental's code and the top bit hides it: 0x03 in column 1
          // prints "a3 c1", while 0x83 prints nothing.
          if (!(n.Accidental() & kAccidentalHidden)) line += Format(" a%d c%d", n.Accidental() & 0x0F, n.AccidentalColumn());
          if (n.HeadDisplacement()) line += " >";
          // Kind 2 is left out, so a note without an "h" part has head kind 2.
          if (n.HeadKind() != 2) line += Format(" h%d", n.HeadKind());
          if (full) line += Format(" e%d", n.EventOffset());
          line += "]";
        }
        for (int i = 0; i < o.SymbolCount(); ++i) line += Format(" s%d", o.Symbol(i).CellOffset());
        break;
      }
      case kObjectRest:
        line = Format("rest %02X %d v%d", o.Flags(), at, o.RestValue());
        if (full) line += Format(" sp%d,%d", o.SpaceBefore(), o.SpaceAfter());
        break;
      case kObjectCheckpoint:
        // Returning true skips this object's line but goes on with the walk; false would end the
        // dump here.
        if (options.slotsOnly) return true;
        line = Format("check %d clef%d key%d", at, o.CheckpointClef(), o.CheckpointKey());
        if (full) line += Format(" ev%d link%d", o.CheckpointEvent(), o.CheckpointLink());
        break;
      case kObjectBarNumber:
        if (options.slotsOnly) return true;
        line = Format("bar# %d n%d", at, o.BarNumber());
        break;
      case kObjectClef:
        line = Format("clef %d c%d", at, o.ClefNumber());
        if (full) line += Format(" x%d w%d ev%d", o.XOffset(), o.Width(), o.ClefEvent());
        break;
      case kObjectKey:
        line = Format("key %d %d>%d", at, o.PreviousKey(), o.NewKey());
        if (full) line += Format(" x%d w%d,%d ev%d at%d", o.XOffset(), o.Width(), o.WidthWithNaturals(), o.KeyEvent(), o.KeyExactlyHere());
        break;
      case kObjectTime:
        line = Format("time %d", at);
        if (full) line += Format(" x%d w%d ev%d at%d", o.XOffset(), o.Width(), o.TimeEvent(), o.TimeExactlyHere());
        break;
      case kObjectBarLine:
        line = Format("barline %d w%d,%d,%d n%d", at, o.BarFirstWidth(), o.BarSecondWidth(), o.BarTotalWidth(), o.BarLineNumber());
        if (full) line += Format(" ev%d", o.BarLineEvent());
        break;
      case kObjectTuplet:
        line = Format("tuplet %d..%d %d:%d", at, (o.EndPosition() - options.origin) / 256, o.TupletCount(), o.TupletNormal());
        if (full) line += Format(" br%02X ev%d", o.TupletBracket(), o.TupletEvent());
        break;
      case kObjectRepeatEnding:
        if (options.slotsOnly) return true;
        line = Format("ending %d..%d", at, (o.EndPosition() - options.origin) / 256);
        break;
      case kObjectSymbol:
        if (options.slotsOnly) return true;
        line = Format("symbol %d", at);
        if (full) line += Format(" ev%d", o.EventOffset());
        break;
      case kObjectTwoPoint:
        if (options.slotsOnly) return true;
        line = Format("span %d..%d", at, (o.EndPosition() - options.origin) / 256);
        break;
      case kObjectText:
        if (options.slotsOnly) return true;
        line = Format("text %d", at);
        if (full) line += Format(" ev%d", o.EventOffset());
        break;
      case kObjectEnd:
        line = Format("end %d", at);
        break;
      // Kinds without a case still get a line, even with slotsOnly, so that an unexpected object
      // shows up in the output.
      default:
        line = Format("kind%d %d", o.Kind(), at);
        break;
    }
    out += line;
    out += '\n';
    return true;
  });
  return out;
}

}  // namespace orvandel
