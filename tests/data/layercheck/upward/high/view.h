/*
 * Declares View and brings in the headers of its operands.
 */
#pragma once
#include "high/shared.h"
#include "low/base.h"
int View();
