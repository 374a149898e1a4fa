#pragma once

#include <memory>

#include "console/terminal_files.h"

// The process's controlling terminal (/dev/tty) as the picker's files see it.
std::unique_ptr<TerminalFiles> MakeTerminalFiles();
