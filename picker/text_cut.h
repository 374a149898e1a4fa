#pragma once

#include <cstddef>
#include <string_view>

// The first bytes of text up to capacity, never splitting a UTF-8 character: a character that
// would not fit whole is left out. Bytes that are not valid UTF-8 count one each.
std::string_view CutText(std::string_view text, std::size_t capacity);
