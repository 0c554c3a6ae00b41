// The 32-bit address space, its global heap and the field helpers.
#pragma once

#include "host/mem/address_space.h"
#include "host/mem/bytes.h"
#include "host/mem/global_heap.h"
