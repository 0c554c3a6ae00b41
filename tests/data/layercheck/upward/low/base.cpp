/*
 * Defines Base as the sum of Shared and View.
 */
#include "low/base.h"

#include "high/shared.h"
#include "high/view.h"

int Base() { return Shared() + View(); }
