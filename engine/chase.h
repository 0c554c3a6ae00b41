// The chase: when playback starts or jumps into the middle of a song, the
// sound modules are brought into the state they would have had there: the
// last SysEx, program, controllers, channel pressure, pitch bend and
// polyphonic pressure before the play start, and the notes still sounding
// there.
//
// The chase runs in the rebuild of the play nodes, after the catch-up has
// placed every node at its next event, and plays what it chooses through
// the nodes with the event player.  Song header fields: +342 excluded kinds
// (bit per status nibble: 10 polyphonic pressure, 11 controllers, 12
// program, 13 channel pressure, 14 pitch bend, 15 SysEx; bit 9 no note
// chase; 0xFE00 and above no chase at all), +344 options (bit 0 no
// controllers 0..15, bit 1 none of 64..71, bit 2 no other controllers, bit
// 3 one search over all channels, bit 4 no chase after a locate while
// recording, bit 5 the reset messages first, bit 6 notes ignore the sustain
// pedal, bit 7 notes also for destinations whose byte +58 is set), +345 bit
// 0 (notes also after a locate while recording), +48 bit 1 (the locate
// happened while recording).
//
// Each sequence node's header gets a summary of the events before its
// current one: +98 kinds present (bit per status nibble 0xA..0xF), +100
// controllers 0..15, +103 controllers 64..71, +104 another controller,
// +105 bit 0 the chased sustain pedal was down, +114 channels present.  An
// alias sequence is read through the sequence it stands for.
//
// Everything here runs on the timer thread inside the playing song and
// never allocates, waits or shows an alert.  Events are walked only inside
// the node's list; controller numbers are taken as 7 bits.
#pragma once

#include <cstdint>

#include "host/mem/address_space.h"

namespace orvandel {

struct PlayNode;

// The whole chase at the play start (the rebuild's position).
void Chase();

// The steps, for the chase itself and its tests.
void ChaseSummary(PlayNode* node);
void ChaseKind(uint8_t status);
void ChaseController();
void FindLastEvent(PlayNode* node, uint8_t status, uint32_t mask);
void CompareSameDestination(PlayNode* node, uint8_t status, uint32_t mask, bool mark);
void PlayChased(PlayNode* node);
void ChaseNotes();
void ChaseNodeNotes(PlayNode* node);

// Chases run since the start (the idle poll reads it).  Any thread.
uint32_t ChaseCount();

// The order in which controllers are chased: 120 down to 100, 6, 99 down
// to 7, 5 down to 0.
inline constexpr int kChasedControllerCount = 121;
int ChasedController(int index);

}  // namespace orvandel
