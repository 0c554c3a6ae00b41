// The fixed tables of the port mixer: the extended controllers 121 to 162
// that its rows offer beside the ordinary controllers (RPN, NRPN and XG
// multi-part parameters with their ranges), the effect choices of the
// master section with the type numbers each sends, and the names of the XG
// EQ frequencies.
//
// Every lookup is bounded by its table: a number that comes from a song
// and lies outside it answers null, an empty name or the nearest entry as
// said at each function, never a read past the table.  Constant data; any
// thread.
#pragma once

#include <cstdint>
#include <span>

namespace orvandel {

inline constexpr int kFirstExtendedController = 121;
inline constexpr int kLastExtendedController = 162;
// The highest ordinary controller a row offers.
inline constexpr int kLastPlainRowController = 120;

// One extended controller.  `parameter`: bit 7 set for an RPN, else an
// NRPN; the low 7 bits are the parameter number's MSB.  `lsb`: the
// parameter number's LSB, or -1, -2, -3, -4 for the XG multi-part
// parameters 0x72, 0x76, 0x73, 0x77 sent as SysEx.
struct ExtendedController {
  const char* name;
  uint8_t parameter;
  int8_t lsb;
  uint16_t minimum;
  uint16_t maximum;
};
inline constexpr uint8_t kExtendedRpn = 0x80;

// The entry of controller 121..162; null for any other number.
const ExtendedController* FindExtendedController(int number);
// The XG multi-part parameter number of a negative LSB (-1..-4), 0 for any
// other value.
uint8_t XgPartParameter(int8_t lsb);

// (The name a row shows for a controller number, MixerControllerName, is
// the mixer windows': engine/windows/mixer_controller_names.h.)

// One effect choice: the popup's text and the type MSB and LSB it sends.
struct EffectChoice {
  const char* name;
  uint8_t msb;
  uint8_t lsb;
};
std::span<const EffectChoice> XgReverbChoices();     // 12
std::span<const EffectChoice> XgChorusChoices();     // 12
std::span<const EffectChoice> XgVariationChoices();  // 43
std::span<const char* const> GsReverbChoices();      // 8
std::span<const char* const> GsChorusChoices();      // 8
// The mode popup's text and the names of the modes.
inline constexpr const char* kMixerModePopup = " GM GS XG";

// The name of an EQ frequency field's value: the entry value - 4, limited
// to 0..54 (" 32 Hz" .. "16.0 k").
const char* EqFrequencyName(int value);
inline constexpr int kEqFrequencyNames = 55;

}  // namespace orvandel
