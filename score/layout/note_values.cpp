// How long each slot lasts and which value it shows (nextim), which notes
// continue tied into the next slot (CarryTies), and when the notes of a
// window form a triplet (TupletTest).
#include <algorithm>
#include <cstdint>

#include "platform/alerts.h"
#include "score/layout/current_staff.h"
#include "score/layout/interpretation_state.h"
#include "song/event_cells.h"

namespace orvandel {

namespace {

bool nextimAlertShown = false;

int32_t Span(int32_t index) { return AlignedSpanTable(index) * kUnit128th; }

int32_t Min(int32_t a, int32_t b) { return a < b ? a : b; }

// The largest power-of-two value not above d (at most a whole note) and
// its value code.
void LargestValue(int32_t d, int32_t* value, uint8_t* code) {
  // Code 80 stands for a whole note and each halving takes off 8, so a half is 72 and a quarter
  // 64. The low bits stay free for the dots nextim adds.
  int32_t a = kWhole;
  uint8_t c = 80;
  while (a > d && a > kUnit128th) {
    a /= 2;
    c = static_cast<uint8_t>(c - 8);
  }
  *value = a;
  *code = c;
}

// The slot's end inside a running triplet. The shown value is sought among two thirds of a whole
// note and its halves. For a unit of a twelfth of a whole, 2/3 is halved three times to 1/12, and
// the code falls from 80 to 56, an eighth.
int32_t TupletNextim(InterpretationState& s) {
  const int32_t e = s.tupletUnit;
  int32_t b = Min(s.nextNoteStart, s.earliestEnd);
  if (b > s.tupletEnd) b = s.tupletEnd;
  // A note sounding for more than one and a half units takes two of them; everything else, rests
  // included, takes one.
  const int32_t f = ChordHasNotes() && int64_t{b} - s.slot > int64_t{e} * 3 / 2 ? 2 * e : e;
  int32_t h = s.normalCount * kWhole / 3;
  uint8_t code = 80;
  while (f < h && h > kUnit128th) {
    h /= 2;
    code = static_cast<uint8_t>(code - 8);
  }
  s.valueCode = code;
  s.value = h;
  s.split = false;
  s.tieLimit = s.tupletEnd + e / 2;
  int32_t next = s.slot + h;
  // An end within half a unit of the triplet's end snaps to it, so integer division leaves no
  // sliver as an extra slot.
  if (next > s.tupletEnd - e / 2) next = s.tupletEnd;
  return next;
}

}  // namespace

void ResetNextimAlert() { nextimAlertShown = false; }

// Returns where the next slot starts and leaves the shown value in valueCode, value and split, and
// the tolerance for CarryTies in tieLimit. Inside a triplet TupletNextim decides; otherwise a
// candidate end is found first, then cut down to a value that can be written. What the value
// leaves uncovered falls to the following slots.
int32_t nextim() {
  InterpretationState& s = Interp();
  const bool notes = ChordHasNotes();
  const bool placeholder = ChordOnlyPlaceholder();
  const bool gathered = notes || placeholder;
  int32_t next = 0;
  if (s.tupletCount != 0 && s.slot < s.tupletEnd) {
    next = TupletNextim(s);
  } else {
    // 1. The aligned span.
    int32_t e = 0;
    int32_t h = 0;
    if (s.slot == s.barStart) {
      e = kWhole;
    } else if (s.slot == s.beatStart) {
      e = s.scoreBeat == kQuarter ? Span(((s.slot - s.barStart) % kWhole) / kUnit128th) : s.scoreBeat;
    } else {
      e = Span((s.slot - s.beatStart) / kUnit128th);
      if (s.signatureBeat != kQuarter) {
        h = Span((s.beatEnd - s.slot) / kUnit128th);
        // When the beat is not a quarter, the span measured back from the beat's end replaces the
        // forward one if it is at least as long, or if the forward one would run past the beat.
        if (h >= e || s.beatEnd - s.slot < e) e = h;
      }
    }
    // 2. The candidate end.
    int32_t g = 0;
    if (gathered && s.interpretation) {
      g = s.earliestEnd;
      // A gap of at most one main grid step before the next note is closed, so no tiny rest
      // appears.
      if (s.nextNoteStart >= g && int64_t{s.nextNoteStart} - g <= s.mainGrid) g = s.nextNoteStart;
      // Rounds the end to a beat, tipping upward slightly before the middle. With a beat of 16 and
      // a half grid of 2, 9 is added before dividing: an end 7 past a beat goes up to 16, one 6
      // past goes back to 0.
      int64_t moved = int64_t{g} + (s.halfGrid + s.scoreBeat) / 2;
      moved = s.beatStart + (moved - s.beatStart) / s.scoreBeat * s.scoreBeat;
      if (moved <= s.slot) moved += s.scoreBeat;
      g = static_cast<int32_t>(std::min<int64_t>(moved, kFar));
      s.tieLimit = static_cast<int32_t>(std::min<int64_t>(int64_t{g} + s.scoreBeat / 2, kFar));
      // The next note outranks the rounded beat: an end that reaches to within half a grid of it,
      // or beyond, is set to its start.
      if (int64_t{s.nextNoteStart} - s.halfGrid < g) g = s.nextNoteStart;
    } else {
      g = Min(s.earliestEnd, s.nextNoteStart);
      // Zero makes CarryTies use half a grid after the slot as its limit.
      s.tieLimit = 0;
    }
    // 3. Signature changes, the staff end, the grid.
    if (s.nextSignatureChange < g && s.nextSignatureChange > s.slot) g = s.nextSignatureChange;
    int64_t r = Min(g, s.staffEnd);
    // Rounds to the nearest grid line counted from the bar start: with a grid of 16, 39 becomes 32
    // and 40 becomes 48. The next line then keeps the slot at least one grid step long.
    r = s.barStart + (r - s.barStart + s.mainGrid / 2) / s.mainGrid * s.mainGrid;
    r = std::max<int64_t>(r, int64_t{s.slot} + s.mainGrid);
    // TupletTest can lower this limit so that the slot ends where a later triplet may start. It is
    // applied after the minimum length and may therefore undercut it.
    r = std::min<int64_t>(r, s.tupletWindowLimit);
    // 4. The bar end; a bar without notes is one whole-bar rest.
    bool done = false;
    if (r >= s.barEnd) {
      // The value is the bar's real length while the code stays 80, so a bar of three quarters
      // also shows the whole-bar rest.
      if (s.slot == s.barStart && !notes) {
        s.valueCode = 80;
        s.value = s.barEnd - s.slot;
        s.split = false;
        next = s.barEnd;
        done = true;
      }
      r = s.barEnd;
    }
    const int32_t d = static_cast<int32_t>(std::max<int64_t>(r - s.slot, 0));
    int32_t u = e;
    // 5. Syncopation.
    if (!done && gathered) {
      // An entry inside a beat that runs past the beat's end may stay in one piece if one plain or
      // single-dotted value fits it exactly. Three eighths give a quarter as the largest value; 2
      // x 3 equals 3 x 2 eighths, so the code is 65.
      if ((s.syncopation || placeholder) && s.slot > s.beatStart && r > s.beatEnd) {
        int32_t a = 0;
        uint8_t code = 0;
        LargestValue(d, &a, &code);
        if (d == a || (s.maxDots >= 1 && int64_t{d} * 2 == int64_t{a} * 3)) {
          s.valueCode = d == a ? code : static_cast<uint8_t>(code + 1);
          s.value = d;
          s.split = false;
          next = static_cast<int32_t>(r);
          done = true;
        }
      }
      if (!done && notes) {
        // Notes are not bound by the aligned span, only by the bar and their own length, unless
        // they start inside a beat and reach its end without syncopation.
        u = kTwoWholes;
        if (s.slot > s.beatStart && r >= s.beatEnd && !s.syncopation) {
          u = Span((s.slot - s.beatStart) / kUnit128th);
          if (s.signatureBeat != kQuarter) {
            const int32_t hb = Span((s.beatEnd - s.slot) / kUnit128th);
            const int32_t rest = s.beatEnd - s.slot;
            if ((hb < u && rest < u) || (hb >= u && rest >= hb)) u = hb;
          }
        }
      }
    }
    if (!done) {
      // 6. The length to show.
      u = std::min({u, s.barEnd - s.slot, d});
      // Compares with the aligned span e, not with u, which may have been widened for notes above.
      s.split = d >= e;
      if (u < kUnit128th) u = kUnit128th;
      // 7. The starting value.
      int32_t value = 0;
      uint8_t code = 0;
      if (notes) {
        value = kTwoWholes;
        code = 88;
      } else if ((s.numerator >> s.code) != 0 || s.syncopation) {
        value = kHalf;
        code = 72;
      } else {
        value = kQuarter;
        code = 64;
      }
      // Leaves the largest value not above u, so that whatever remains can only become dots.
      while (u < value && value > kUnit128th) {
        value /= 2;
        code = static_cast<uint8_t>(code - 8);
      }
      // 8. Dots.
      int32_t left = u - value;
      // Rests take dots only below a quarter. A quarter that is at least as long as its aligned
      // span stays undotted in a signature with quarter beats and an even numerator, unless
      // syncopation is on.
      if (left >= value / 2 && (notes || value < kQuarter) &&
          (d < e || value != kQuarter || s.signatureBeat != kQuarter || (s.numerator & 1) || s.syncopation)) {
        int32_t part = value;
        // Each dot adds half of the part before it and 1 to the code. Seven sixteenths start as a
        // quarter (4, code 64), then gain 2 and 1, ending at 7 with code 66 if two dots are
        // allowed.
        for (int dot = 0; dot < s.maxDots; ++dot) {
          part /= 2;
          if (part <= 0 || left < part) break;
          left -= part;
          value += part;
          code = static_cast<uint8_t>(code + 1);
        }
      }
      // 9. The longest values shown.
      if (code > 87) code = 80;
      if (!notes && code > 72) code = 72;
      s.valueCode = code;
      s.value = value;
      next = static_cast<int32_t>(std::min<int64_t>(int64_t{s.slot} + value, kFar));
    }
  }
  // 10. A value that does not advance.
  if (next <= s.slot) {
    if (!nextimAlertShown) {
      nextimAlertShown = true;
      FormatAlert(3, "[3][nextim: len= %][BAD]", static_cast<int32_t>((next - s.slot) / 256));
    }
    next = s.barEnd > s.slot ? s.barEnd : s.slot + kUnit128th;
  }
  // 11.
  if (int64_t{next} + s.signatureBeat / 2 < s.tieLimit) s.tieLimit = 0;
  return next;
}

void CarryTies() {
  InterpretationState& s = Interp();
  const int32_t limit = s.tieLimit != 0 ? s.tieLimit : s.slot + s.halfGrid;
  bool ending = false;
  // One ending note ends the whole chord: with a limit of 100, ends of 90 and 200 drop both notes.
  // Only a chord whose notes all outlast the limit is carried on.
  for (int i = 0; i < s.chordCount; ++i) ending = ending || s.chord[i].end <= limit;
  if (ending || s.chordCount == 0) {
    s.chordCount = 0;
    s.earliestEnd = kFar;
  } else {
    s.earliestEnd = kFar;
    for (int i = 0; i < s.chordCount; ++i) {
      // Marks the note as continued from the slot before. The earliest end is then recomputed from
      // the carried notes alone.
      s.chord[i].head |= 0x80;
      s.earliestEnd = Min(s.earliestEnd, s.chord[i].end);
    }
  }
  s.symbolCount = 0;
  s.pending = 0;
}

// Tests whether the notes from a up to b form a triplet starting at a. On success it returns 1 and
// sets the grid to the triplet's unit; otherwise it returns 0 and restores the main grid. Notes
// before a count as standing on it, and b shrinks to the triplet's end once a unit is chosen.
int TupletTest(int32_t a, int32_t b) {
  InterpretationState& s = Interp();
  const CurrentStaffState& st = CurrentStaff();
  s.tupletBracket = static_cast<uint8_t>(st.stemBeamTuplet & 0xC0);
  s.tupletEvent = -1;
  int32_t u = s.grids.triplet;
  const int32_t c = s.grids.main;
  bool found = false;
  int32_t unit = 0;
  if (u > 0 && c > 0 && b > a) {
    const bool tripletOnly = c == 3 * u;
    int bits = 0;
    int64_t mainErrors = 0, unitErrors = 0;
    bool unitFixed = false;
    int32_t second = 0;
    bool refused = false;
    int firstH = 0;
    bool otherH = false;
    int32_t endUnit = 0;
    for (Ptr32 cell = st.firstEvent + s.readOffset; !IsListEnd(st.span, cell); cell = NextEvent(st.span, cell)) {
      const int32_t at = PositionOfWord(CellWord(cell)) + st.eventToWindow;
      if (at >= b) break;
      if (!IsCurrentStaffNote(cell)) continue;
      if (s.tupletEvent < 0) s.tupletEvent = static_cast<int32_t>(cell - st.firstEvent);
      const int32_t o = std::max(at - a, 0);
      if (!tripletOnly) {
        if (o < c / 2 && o < u / 2) {
          bits |= 1;
          continue;
        }
        // Squared distances to the nearest main and triplet grid lines are summed over the same
        // notes and compared at the end. Dividing by 256 first keeps the squares small.
        const int64_t mm = ((int64_t{o} + c / 2) % c - c / 2) / 256;
        const int64_t m = mm * mm;
        int64_t dev = (int64_t{o} + u / 2) % u - u / 2;
        const int64_t k = o - dev;
        int64_t t = dev / 256;
        if (k == 0) {
          mainErrors += m;
          unitErrors += t * t;
          bits |= 1;
        } else if (!unitFixed) {
          // The first note off the start becomes the triplet's second member, and the unit doubles
          // until it fits. With u at 10 and the note at 40, u goes to 20, then 40.
          unitFixed = true;
          while (int64_t{u} * 3 / 2 < k && u < kWhole) u *= 2;
          t = (k - u) / 256;
          if (int64_t{a} + 3 * int64_t{u} <= b) {
            b = a + 3 * u;
            second = 2 * u;
            bits |= 2;
            mainErrors += m;
            unitErrors += t * t;
          } else {
            refused = true;
            break;
          }
        } else {
          dev = (int64_t{o} + u / 2) % u - u / 2;
          const int64_t kk = o - dev;
          t = dev / 256;
          if (kk == u) {
            mainErrors += m;
            unitErrors += t * t;
          } else if (kk == second) {
            mainErrors += m;
            unitErrors += t * t;
            bits |= 4;
          }
        }
      } else {
        if (o < u / 2) continue;
        // Number of the nearest triplet line. The first one other than 0 settles the triplet's
        // size; a power of two may be its second or its third member.
        const int h = static_cast<int>((int64_t{o} + u / 2) / u);
        if (firstH == 0) {
          if (h == 1) {
            if (int64_t{a} + 3 * int64_t{u} > b) {
              refused = true;
              break;
            }
            firstH = 1;
          } else if (h == 2 || h == 4 || h == 8 || h == 16 || h == 32 || h == 64) {
            if (int64_t{a} + 3 * int64_t{h} * u <= b) {
              b = static_cast<int32_t>(a + 3 * int64_t{h} * u);
            } else if (int64_t{a} + 3 * int64_t{h} * u / 2 <= b) {
              b = static_cast<int32_t>(a + 3 * int64_t{h} * u / 2);
            } else {
              refused = true;
              break;
            }
            firstH = h;
          } else {
            s.tupletWindowLimit = static_cast<int32_t>(std::min<int64_t>(a + int64_t{h / 3} * 3 * u, kFar));
            refused = true;
            break;
          }
        } else if (h != firstH) {
          otherH = true;
          if (h != 2 * firstH) {
            if (2 * h < 3 * firstH) {
              refused = true;
              break;
            }
            endUnit = (firstH / 2) * u;
            break;
          }
        }
      }
    }
    if (!refused) {
      if (!tripletOnly) {
        // Both the second and the third member must be present, and a tie in the errors goes to
        // the main grid.
        found = (bits & 2) && (bits & 4) && mainErrors > unitErrors;
        unit = u;
      } else if (firstH > 0) {
        found = true;
        int h = firstH;
        if (!otherH && h > 1) h /= 2;
        unit = endUnit > 0 ? endUnit : h * u;
      }
    }
  }
  if (found && unit > 0) {
    s.mainGrid = unit;
    s.halfGrid = unit / 2;
    s.tupletUnit = unit;
    s.tupletStart = a;
    s.tupletCount = 3;
    s.normalCount = 2;
    s.tupletEnd = a + 3 * unit;
    s.tupletFirstSlot = true;
    return 1;
  }
  // A count of zero sends nextim down its ordinary path. The grid falls back to a sixteenth when
  // no main grid is set, since nextim divides by it.
  s.tupletCount = 0;
  s.tupletEnd = 0;
  s.mainGrid = c > 0 ? c : kQuarter / 4;
  s.halfGrid = s.mainGrid / 2;
  return 0;
}

}  // namespace orvandel
