// Blocks of the host's Buffer suite held in HostBuffer slots.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/PluginData.h"

// Fills *slot with a block of exactly `size` bytes. No slot: paramErr; the host
// gives none or fewer bytes: memFullErr with the slot empty.
void AllocateHostBuffer(uint32_t size, HostBuffer* slot, int16_t* result);

// Returns the slot's block to the host and empties the slot. Safe in
// destructors: when the Buffer suite cannot be reached, nothing is thrown and
// the slot keeps its block, so that a later release can hand it back.
void FreeHostBuffer(HostBuffer* slot) noexcept;

// For a slot that does not outlive its owner (pixel buffers): as
// FreeHostBuffer, but a block that cannot be handed back now is taken into a
// module-wide list and handed back by the next release that reaches the
// suite. The slot is always empty afterwards.
void FreeTransientHostBuffer(HostBuffer* slot) noexcept;

// Blocks taken into that list and not handed back yet, those that no longer
// fitted in it included.
size_t StrandedHostBlockCount() noexcept;
