#pragma once

#include "picker/input_stream.h"
#include "picker/name_table.h"
#include "picker/picker_devices.h"
#include "picker/picker_options.h"
#include "picker/run_output.h"

// The one record of the run, in the parts that the steps take.
struct PickerState {
  PickerDevices Devices;
  PickerOptions Options;
  NameGrid Grid;
  InputStream ListInputText;
  RunOutput Output;
};
