#pragma once

#include <cstdint>
#include <string_view>

#include "picker/picker_state.h"

// Collects the names from the list file or the masks, then orders them and lays them out.
// Returns what failed, if reading the list file did.
SystemFailure BuildNameList(PickerState& state);

// Stores one name per entry that the search finds for mask from count on (each after the
// mask's directory when there are several masks), updates ListDirectory and applies the
// truncation check on the console.
void ExpandMask(const PickerDevices& devices, bool single_mask, NameGrid& grid,
                std::string_view mask, std::int16_t& count);
