/*
 * Defines View as the sum of Base and Shared.
 */
#include "high/view.h"

int View() { return Base() + Shared(); }
