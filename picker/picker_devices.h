#pragma once

#include "base/line_end.h"
#include "base/standard_streams.h"
#include "console/clock.h"
#include "console/console.h"
#include "console/terminal_files.h"
#include "picker/directory_search.h"
#include "picker/list_file_operations.h"
#include "picker/list_form.h"
#include "picker/list_input_places.h"
#include "picker/list_output_places.h"
#include "picker/message_streams.h"

// The devices and seams the run goes through, set once at its start. Each is always there:
// the console, the clock and the search are set by the run; a terminal that is not there is
// NoTerminalFiles(), and a standard stream closed at start is the descriptor -1. A step is
// given only the parts it reads, in the records below.
struct PickerDevices {
  Console* ConsoleText = nullptr;
  Clock* TimeOfDay = nullptr;
  DirectorySearch* Search = nullptr;
  ListFileOperations* ListFiles = &PosixListFileOperations();
  TerminalFiles* Terminal = &NoTerminalFiles();
  int StandardInputFd = 0;                // -1: closed at start
  int StandardOutputFd = 1;               // -1: closed at start
  bool StandardOutputIsTerminal = false;  // messages then go through the console
  int StandardErrorFd = 2;
  bool StandardErrorIsTerminal = false;
  // Which standard streams were closed at start (their numbers hold /dev/null).
  ClosedStreams ClosedAtStart{};
  // How a line of text to a file or a pipe ends: the usage text, a message.
  LineEndSetting TextLineEnds = LineEndSetting::ByPlace;
  // What ends each name of the list written, or read with -i.
  ListForm NameEnds = ListForm::ByPlace;
};

// The parts of devices that the message routing, the list read with -i and the list
// written read.
MessageStreams MessageStreamsOf(const PickerDevices& devices);
ListInputPlaces ListInputPlacesOf(const PickerDevices& devices);
ListOutputPlaces ListOutputPlacesOf(const PickerDevices& devices);
