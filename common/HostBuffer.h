// Blocks of the host's Buffer suite held in HostBuffer slots.
#pragma once

#include <cstdint>

#include "PluginData.h"

// Fills *slot with a block of exactly `size` bytes. No slot: paramErr; the host
// gives none or fewer bytes: memFullErr with the slot empty.
void AllocateHostBuffer(uint32_t size, HostBuffer* slot, int16_t* result);

// Returns the slot's block to the host and empties the slot.
void FreeHostBuffer(HostBuffer* slot);
