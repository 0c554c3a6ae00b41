// The transport window measured here as a new program run measures it.
#pragma once

#include "engine/windows/transport_window.h"

namespace orvandel::testing_support {

// The transport's measure at the default level and options, placed as the
// first measurement of a program run places it (centred at the bottom of
// the screen).  The first measurement marks the run as placed; that mark is
// cleared again afterwards, so a later measurement in this process (another
// test's) places the window as a new run would, too.
inline TransportWindowState MeasuredTransportOfANewRun() {
  TransportWindowState state;
  ForgetTransportPlacement();
  MeasureTransport(state);
  ForgetTransportPlacement();
  return state;
}

}  // namespace orvandel::testing_support
