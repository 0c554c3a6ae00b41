// Where the mix goes: a sink runs the mixer (host/dsound/mixer.h) once per
// period and hands the period on (to a device, a server, or nowhere), with
// the capture of the mix when one is open.
#pragma once

#include <cstdint>
#include <string>

namespace host {

class WavCapture;

class AudioSink {
 public:
  virtual ~AudioSink() = default;
  virtual const char* Name() const = 0;
  // Starts mixing; false (with the reason) when the sink cannot run.
  virtual bool Start(std::string* why) = 0;
  // Stops mixing; the mixer's timing says no sink runs.
  virtual void Stop() = 0;
  virtual uint32_t Rate() const = 0;
  virtual uint32_t PeriodFrames() const = 0;
  // The fixed latency from Play to sound: one period and the sink's own.
  virtual uint32_t LatencyFrames() const = 0;
  // Periods the sink could not deliver in time.
  virtual uint64_t Xruns() const { return 0; }
  // The full name of the output port of channel 0 (left) or 1 (right) for
  // a sink that has ports ("" for the others).
  virtual std::string PortName(int channel) const {
    (void)channel;
    return "";
  }
};

}  // namespace host
