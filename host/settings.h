// Settings services of the host: the home folder (the platform's Windows
// folder), the program's own path, the profile calls over INI files and the
// current user's registry.
#pragma once

#include "host/kernel/folders.h"
#include "host/kernel/profile.h"
#include "host/kernel/registry.h"
