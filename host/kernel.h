// Kernel services of the host: time, errors, files, settings, resources,
// threads and synchronisation.
#pragma once

#include "host/kernel/clock.h"
#include "host/kernel/errors.h"
