// Kernel services of the host: time, errors, files, settings, resources,
// threads and synchronisation.
#pragma once

#include "host/kernel/arith.h"
#include "host/kernel/clock.h"
#include "host/kernel/errors.h"
#include "host/kernel/files.h"
#include "host/kernel/format_message.h"
#include "host/kernel/handles.h"
#include "host/kernel/sync.h"
#include "host/kernel/text_encoding.h"
#include "host/kernel/threads.h"
#include "host/resources.h"
#include "host/settings.h"
