/*
 * Defines Base as a plain forward to Shared in high/shared.h.
 */
#include "low/base.h"

#include "high/shared.h"

int Base() { return Shared(); }
