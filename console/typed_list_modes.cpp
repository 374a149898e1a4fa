#include "console/typed_list_modes.h"

TypedListModes::TypedListModes(int fd) : fd_(fd) {}

TypedListModes::~TypedListModes() = default;
