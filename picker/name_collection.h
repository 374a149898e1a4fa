#pragma once

#include <cstdint>
#include <string_view>

#include "picker/input_stream.h"
#include "picker/name_table.h"
#include "picker/picker_devices.h"
#include "picker/picker_options.h"

// Collects the names into grid from the list input or the masks, then orders them and lays
// them out. Returns what failed, if reading the list file did.
SystemFailure BuildNameList(const PickerDevices& devices, const PickerOptions& options,
                            InputStream& list_input, NameGrid& grid);

// Stores one name per entry that the search finds for mask from count on (each after the
// mask's directory when there are several masks), updates ListDirectory and applies the
// truncation check on the console.
void ExpandMask(const PickerDevices& devices, bool single_mask, NameGrid& grid,
                std::string_view mask, std::int16_t& count);
