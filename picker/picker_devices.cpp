/*
 * Picks out of the run's device record the parts that each step reads, so that a step is not
 * handed the clock or the search. RunPicker builds all three records once, before it parses the
 * command line.
 */
#include "picker/picker_devices.h"

MessageStreams MessageStreamsOf(const PickerDevices& devices) {
  return {.ConsoleText = devices.ConsoleText,
          .ListFiles = devices.ListFiles,
          .StandardOutputFd = devices.StandardOutputFd,
          .StandardOutputIsTerminal = devices.StandardOutputIsTerminal,
          .StandardErrorFd = devices.StandardErrorFd,
          .StandardErrorIsTerminal = devices.StandardErrorIsTerminal,
          .TextLineEnds = devices.TextLineEnds};
}

// StandardInputFd goes on as it stands, so -1 still tells that the stream was closed at start.
ListInputPlaces ListInputPlacesOf(const PickerDevices& devices) {
  return {.Terminal = devices.Terminal,
          .StandardInputFd = devices.StandardInputFd,
          .ListFiles = devices.ListFiles};
}

ListOutputPlaces ListOutputPlacesOf(const PickerDevices& devices) {
  return {.ConsoleText = devices.ConsoleText,
          .ListFiles = devices.ListFiles,
          .Terminal = devices.Terminal,
          .StandardOutputFd = devices.StandardOutputFd,
          .StandardOutputIsTerminal = devices.StandardOutputIsTerminal,
          .ClosedAtStart = devices.ClosedAtStart,
          .NameEnds = devices.NameEnds};
}
