// Resources compiled into the program: FindResource, LoadResource,
// LockResource, SizeofResource and LoadString.
#pragma once

#include "host/kernel/resources.h"
