#pragma once

// Which of the standard streams were closed when the program started.
struct ClosedStreams {
  bool Input = false;
  bool Output = false;
  bool Error = false;
};

// Holds each closed standard stream (0, 1, 2) open on /dev/null, so that nothing the program
// opens later takes its number (a terminal or a list file opened as descriptor 1 would get
// what is meant for the standard output). Returns which were closed. Call first thing.
ClosedStreams HoldClosedStandardStreams();
