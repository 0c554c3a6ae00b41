/*
 * Builds small lookup tables for pitch and length arithmetic and runs the score's font start-up
 * steps in order between setting and clearing the splash status. The tables sit in one
 * function-local static filled on first use, so a lookup made before InitScoreFonts works too.
 * Each lookup clamps its argument first, which keeps the index inside the arrays.
 */
#include "score/model/score_startup.h"

#include <algorithm>
#include <array>
#include <numeric>

#include "forms/font_list.h"
#include "platform/splash.h"
#include "score/model/score_hooks.h"
#include "score/model/symbol_sets.h"

namespace orvandel {

namespace {

struct ScoreStartupTables {
  std::array<uint8_t, 128> mod12{}, div12{}, mod7{}, div7{};
  std::array<uint8_t, 129> divisor{};
};

const ScoreStartupTables& ScoreStartupTablesOf() {
  static const ScoreStartupTables tables = [] {
    ScoreStartupTables t;
    for (int p = 0; p < 128; ++p) {
      auto i = static_cast<size_t>(p);
      t.mod12[i] = static_cast<uint8_t>(p % 12);
      t.div12[i] = static_cast<uint8_t>(p / 12);
      t.mod7[i] = static_cast<uint8_t>(p % 7);
      t.div7[i] = static_cast<uint8_t>(p / 7);
    }
    t.divisor[0] = 128;
    // This is the largest power of two dividing j, up to 128: 12 gives 4, 96 gives 32. Index 128
    // is valid, hence 129 entries.
    for (int j = 1; j <= 128; ++j) t.divisor[static_cast<size_t>(j)] = static_cast<uint8_t>(std::gcd(j, 128));
    return t;
  }();
  return tables;
}

size_t ScorePitchIndex(int pitch) { return static_cast<size_t>(std::clamp(pitch, 0, 127)); }

}  // namespace

void InitScoreFonts() {
  SetSplashStatus("Initializing Score Fonts");
  // Called only to fill the tables now; the result is not needed.
  ScoreStartupTablesOf();
  EnumerateFonts();
  ScoreHooksTable().initPartbox();
  IndexAllSymbolSets();
  ClearSplashStatus();
}

int PitchMod12(int pitch) { return ScoreStartupTablesOf().mod12[ScorePitchIndex(pitch)]; }
int PitchDiv12(int pitch) { return ScoreStartupTablesOf().div12[ScorePitchIndex(pitch)]; }
int PitchMod7(int pitch) { return ScoreStartupTablesOf().mod7[ScorePitchIndex(pitch)]; }
int PitchDiv7(int pitch) { return ScoreStartupTablesOf().div7[ScorePitchIndex(pitch)]; }
int PowerOfTwoDivisor(int j) { return ScoreStartupTablesOf().divisor[static_cast<size_t>(std::clamp(j, 0, 128))]; }

}  // namespace orvandel
