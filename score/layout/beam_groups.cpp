// Which short chords are beamed together (BeamGroup, CloseBeamGroup),
// which way their stems point, which heads move to the other side of the
// stem and in which columns the accidentals stand (LayoutChordStem).
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "score/layout/current_staff.h"
#include "score/layout/display_lists.h"
#include "score/layout/display_object.h"
#include "score/layout/interpretation_state.h"
#include "score/model/global_format.h"

namespace orvandel {

namespace {

// Accidental widths in eighths of a staff space, by accidental code.
int AccidentalWidth(uint8_t code) {
  // Codes 0 to 4 index the plain widths and 8 to 12 the parenthesised ones, so code 10 reads entry
  // 2 and gives 19. Codes 5 to 7 and 13 to 15 have no width and give 0.
  static constexpr int kPlain[5] = {15, 8, 8, 9, 9};
  static constexpr int kParenthesised[5] = {25, 19, 19, 22, 22};
  if (code <= 4) return kPlain[code];
  if (code >= 8 && code <= 12) return kParenthesised[code - 8];
  return 0;
}
// Reach above the note and total height, in steps, by code & 7.
struct Extent {
  int reach;
  int height;
};
Extent AccidentalExtent(uint8_t code) {
  static constexpr Extent kExtents[5] = {{4, 6}, {4, 6}, {4, 7}, {3, 6}, {2, 4}};
  // The mask drops bit 3 and everything above it, so a parenthesised code shares the extent of its
  // plain one: 10 & 7 is 2, which gives reach 4 and height 7. Values 5 to 7 get an empty extent,
  // which leaves just the note's own position.
  const int c = code & 7;
  return c <= 4 ? kExtents[c] : Extent{0, 0};
}

DisplayObjectRef ChordAt(uint32_t offset) { return DisplayObjectRef(DisplayListAt(offset)); }

// Head sides of a chord's notes, walked upward for a stem up and downward
// for a stem down: a second toggles the side, a unison keeps it, a wider
// interval clears it.  Whether a second occurred.
bool PlaceHeads(DisplayObjectRef o, int count, bool up) {
  // Side 0 is the normal side. Positions -6, -5, -5, -3 with the stem up give sides 0, 1, 1, 0:
  // the second toggles, the unison keeps, the third clears. The first note is read before the loop
  // tests anything, so count must be at least 1.
  int side = 0;
  bool second = false;
  const int first = up ? 0 : count - 1;
  const int step = up ? 1 : -1;
  o.Note(first).SetHeadDisplacement(0);
  for (int i = first + step; i >= 0 && i < count; i += step) {
    const int diff = std::abs(o.Note(i).StaffPosition() - o.Note(i - step).StaffPosition());
    if (diff == 1) {
      side ^= 1;
      second = true;
    } else if (diff != 0) {
      side = 0;
    }
    o.Note(i).SetHeadDisplacement(static_cast<uint8_t>(side));
  }
  return second;
}

// A chord on its own keeps the stem mode recorded when it was added, and its beam counts are not
// written here.
void LayoutAlone(int index) {
  const BeamChord& c = Interp().beam[index];
  LayoutChordStem(c.object, c.stemMode);
}

// The end is exclusive. An empty or reversed range does nothing, and a single chord is laid out
// without a beam.
void CloseRange(int first, int end) {
  if (end - first == 1) {
    LayoutAlone(first);
  } else if (end - first > 1) {
    CloseBeamGroup(first, end);
  }
}

}  // namespace

// Adding a chord either returns with the group still open or falls through to the closing part; a
// close request goes there directly. Chords of an open group have no stem layout yet, so a pending
// group must be closed before its chords are used. The chord argument is read just when adding.
void BeamGroup(int mode, uint32_t chord) {
  InterpretationState& s = Interp();
  if (mode == kBeamForget) {
    s.beamCount = 0;
    s.beamGroupStart = 0;
    s.beamSplit = -1;
    s.beamLimit = -1;
    return;
  }
  if (mode == kBeamAdd) {
    // A full buffer is closed first. That resets the count to 0, so the new chord becomes index 0
    // of a fresh group.
    if (s.beamCount >= kMaxBeamChords) BeamGroup(kBeamClose, 0);
    const int index = s.beamCount;
    if (index == 0) {
      s.beamGroupStart = 0;
      s.beamLimit = -1;
      s.beamSplit = -1;
    }
    DisplayObjectRef o = ChordAt(chord);
    BeamChord& c = s.beam[index];
    c.object = chord;
    // Each step of 8 in the chord value is one beam: 56 gives 8 - 7 = 1, 48 gives 2, and 64 gives
    // none.
    c.beams = 8 - (o.ChordValue() / 8) % 16;
    c.split = s.split;
    c.stemMode = s.stemMode;
    s.beamCount = index + 1;

    // 2. Where the group ends.
    const bool evenQuarters = s.signatureBeat == kQuarter && (s.numerator % 2) == 0;
    const bool tuplet = s.tupletCount != 0 && s.slot < s.tupletEnd;
    if (!(s.signatureBeat == kHalf || evenQuarters) || tuplet) {
      s.beamBoundary = s.beatEnd;
    } else {
      // With a half-note beat, a chord in the first quarter of the beat may be beamed up to the
      // middle of the beat, and a later one up to its end.
      const int32_t quarterRule = s.slot - s.beatStart < kQuarter ? s.beatStart + kQuarter : s.beatEnd;
      if (c.beams >= 2) {
        if (s.beamLimit < 0) {
          s.beamBoundary = quarterRule;
        } else if (s.beamSplit >= 0) {
          // The eighths before the split are finished on their own and the shorter chord opens the
          // next group. With eighths at indices 0 and 1 and a sixteenth at 2, the split is 2, so
          // range 0 to 2 closes and the group goes on from index 2.
          CloseRange(s.beamGroupStart, s.beamSplit);
          s.beamGroupStart = s.beamSplit;
          s.beamLimit = -1;
          s.beamSplit = -1;
          s.beamBoundary = quarterRule;
        } else {
          // A shorter chord straight after the first eighth ends the attempt at a half-note group,
          // so the boundary falls back to the first quarter of the beat.
          s.beamLimit = -1;
          s.beamBoundary = s.beatStart + kQuarter;
        }
      } else if (c.beams == 1) {
        if ((s.slot - s.barStart) % kHalf == 0) {
          s.beamBoundary = s.slot + kHalf;
          // An eighth on a half-note division of the bar tries for a group of four. The limit is
          // the index of the fourth chord; once an eighth reaches it, limit and split are cleared
          // and the four stay together.
          s.beamLimit = index + 3;
          s.beamSplit = -1;
        } else if (s.beamLimit < 0) {
          s.beamBoundary = quarterRule;
        } else if (index >= s.beamLimit) {
          s.beamLimit = -1;
          s.beamSplit = -1;
        } else if (s.beamSplit < 0) {
          if (s.beamState & 7) {
            s.beamLimit = -1;
            s.beamSplit = -1;
          } else {
            // The second eighth marks the place where the group is cut if the four do not come
            // about. A beam forced by the low bits of the beam state cancels the attempt instead.
            s.beamSplit = index + 1;
          }
        }
      }
    }
    // 3. Whether the group stays open.
    if (s.beamCount < kMaxBeamChords) {
      const bool forced = (s.beamState & 7) != 0;
      const bool automatic = (CurrentStaff().stemBeamTuplet & 0x0C) != 0 && (s.beamState & 8) == 0;
      // A chord stays open when the next slot still lies before the boundary. In a tuplet the
      // tuplet's own range decides, not the beat. A forced beam ignores both.
      const bool before = tuplet ? s.slot >= s.tupletStart && s.nextSlot < s.tupletEnd : s.nextSlot < s.beamBoundary;
      if (forced || (automatic && before)) return;
    }
  }
  // 4. Close the group.
  if (s.beamCount == 0) return;
  // A split still standing here means that the fourth eighth never came: three eighths with split
  // 2 close as a pair and a single chord. A split outside the group's inner range is ignored.
  if (s.beamSplit > s.beamGroupStart && s.beamSplit < s.beamCount) {
    CloseRange(s.beamGroupStart, s.beamSplit);
    CloseRange(s.beamSplit, s.beamCount);
  } else {
    CloseRange(s.beamGroupStart, s.beamCount);
  }
  s.beamCount = 0;
  s.beamGroupStart = 0;
  s.beamSplit = -1;
  s.beamLimit = -1;
}

void CloseBeamGroup(int first, int end) {
  InterpretationState& s = Interp();
  first = std::clamp(first, 0, s.beamCount);
  end = std::clamp(end, first, s.beamCount);
  int mode = 0;
  // One direction holds for the whole group, and the last chord with a mode of its own decides it.
  for (int i = first; i < end; ++i)
    if (s.beam[i].stemMode != 0) mode = s.beam[i].stemMode;
  if (mode == 0) {
    int low = 127, high = -128;
    for (int i = first; i < end; ++i) {
      DisplayObjectRef o = ChordAt(s.beam[i].object);
      for (int n = 0; n < o.NoteCount(); ++n) {
        low = std::min<int>(low, o.Note(n).StaffPosition());
        high = std::max<int>(high, o.Note(n).StaffPosition());
      }
    }
    // The middle between the lowest and highest note is compared with position -4. Low -9 and high
    // -1 sum to -10 and give stems up; a sum of exactly -8 gives stems down.
    mode = end > first && low + high < -8 ? 1 : 2;
  }
  for (int i = first; i < end; ++i) {
    // The group's outer ends count as neighbours without beams, so no beam sticks out of the
    // group.
    const int p = i > first ? s.beam[i - 1].beams : 0;
    const int b = s.beam[i].beams;
    const int n = i + 1 < end ? s.beam[i + 1].beams : 0;
    int low = 0, high = 0;
    if (p < b) {
      low = b;
      high = p;
      // A chord with more beams than both neighbours must point its extra beams to one side. They
      // go towards the previous chord when the next has none or when the chord is marked as a
      // split; otherwise they go towards the next.
      if (n < b && (n == 0 || (s.beam[i].split && i != first))) {
        low = n;
        high = b;
      }
    } else if (n < b) {
      low = n;
      high = b;
    } else {
      low = high = b;
    }
    // The low half holds the beams towards the next chord, the high half those towards the
    // previous one. Beam counts 1, 2, 2 give 0x01, 0x12 and 0x20.
    ChordAt(s.beam[i].object).SetBeamCounts(static_cast<uint8_t>((low & 15) | ((high & 15) << 4)));
  }
  const int saved = s.stemMode;
  // The beam counts must be stored before this loop, because the chord layout reads them to decide
  // whether a flag needs room.
  for (int i = first; i < end; ++i) LayoutChordStem(s.beam[i].object, mode);
  s.stemMode = saved;
}

// Direction comes first, since the head sides depend on it, and both set the gap from which the
// accidental columns are measured. The spaces before and after are added to what the chord already
// holds, so a second run on the same chord would widen it again.
void LayoutChordStem(uint32_t chord, int stemMode) {
  DisplayObjectRef o = ChordAt(chord);
  const int count = o.NoteCount();
  if (o.Kind() != kObjectChord || count == 0) return;
  const int sp = CurrentStaff().staffSpace;
  const uint8_t value = o.ChordValue();
  const int lowest = o.Note(0).StaffPosition();
  const int highest = o.Note(count - 1).StaffPosition();
  bool up = false;
  if (stemMode == 1) {
    up = true;
  } else if (stemMode == 2) {
    up = false;
  } else {
    up = lowest + highest < -8;
  }
  uint8_t stem = up ? kStemUp : 0;
  if (value < 80 && stemMode != 3) stem |= kStemDrawn;
  o.SetStemFlags(stem);

  int e = 3;
  int after = o.SpaceAfter();
  // Heads: walking from the stem's end of the chord, a second moves every
  // other head to the other side of the stem.
  const bool second = PlaceHeads(o, count, up);
  if (second) o.SetHeadFlags(static_cast<uint8_t>(o.HeadFlags() | kHeadsDisplaced));
  if (up && second) {
    after += sp * 3 / 2;
  } else if (up && value < 64 && o.BeamCounts() == 0) {
    after += sp / 2;
  } else if (!up && second) {
    e = value >= 80 ? 16 : 12;
  }
  o.SetSpaceAfter(static_cast<int16_t>(std::clamp(after, -32768, 32767)));

  // Accidental columns, from the top note down.
  const GlobalFormatRef format = WorkingFormat();
  // The first note's column field carries an extra distance on entry. It has to be read here,
  // because the columns written below overwrite it.
  const int accidentalSpace = o.Note(0).AccidentalColumn();
  struct Column {
    int width;
    int lowest;
  };
  Column columns[kChordBufferSize];
  int columnOf[kChordBufferSize];
  int columnCount = 0;
  for (int i = count - 1; i >= 0; --i) {
    columnOf[i] = -1;
    const uint8_t accidental = o.Note(i).Accidental();
    if (accidental & kAccidentalHidden) continue;
    const int w = AccidentalWidth(accidental & 0x0F);
    const Extent x = AccidentalExtent(accidental);
    const int position = o.Note(i).StaffPosition();
    const int top = position + x.reach;
    // A column is free when its lowest accidental ends above the new one's top. With code 0, a
    // note at 0 occupies 4 down to -2; a note at -4 has top 0 and needs a second column, while one
    // at -7 has top -3 and reuses the first.
    int k = 0;
    while (k < columnCount && columns[k].lowest <= top) ++k;
    if (k == columnCount) {
      columns[columnCount++] = Column{w, top - x.height};
    } else {
      columns[k].width = std::max(columns[k].width, w);
      columns[k].lowest = top - x.height;
    }
    columnOf[i] = k;
  }
  int before = o.SpaceBefore();
  if (columnCount > 0) {
    int offsets[kChordBufferSize];
    // Offsets run leftwards from the chord in eighths of a staff space, and each includes its own
    // column's width. With gap 3, no extra distance, both format values 2 and widths of 8, they
    // are 13 and 23.
    offsets[0] = e + accidentalSpace + format.Extended(22) + columns[0].width;
    for (int k = 1; k < columnCount; ++k) offsets[k] = offsets[k - 1] + format.Extended(23) + columns[k].width;
    for (int i = 0; i < count; ++i)
      o.Note(i).SetAccidentalColumn(
          static_cast<uint8_t>(columnOf[i] >= 0 ? std::clamp(offsets[columnOf[i]], 0, 255) : 0));
    before += sp * (offsets[columnCount - 1] - accidentalSpace) / 8;
  } else {
    o.Note(0).SetAccidentalColumn(0);
    before += sp * e / 8;
  }
  o.SetSpaceBefore(static_cast<int16_t>(std::clamp(before, -32768, 32767)));
}

}  // namespace orvandel
