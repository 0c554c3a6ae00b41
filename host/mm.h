// Multimedia services of the host: MIDI ports, their backends and the
// multimedia timer.
#pragma once

#include "host/mm/alsa_midi.h"
#include "host/mm/jack_midi.h"
#include "host/mm/midi_backend.h"
#include "host/mm/midi_backend_choice.h"
#include "host/mm/midi_faults.h"
#include "host/mm/midi_in.h"
#include "host/mm/midi_out.h"
#include "host/mm/midi_parse.h"
#include "host/mm/midi_types.h"
#include "host/mm/mm_errors.h"
#include "host/mm/mm_timer.h"
#include "host/mm/realtime_threads.h"
#include "host/mm/virtual_midi.h"
