#pragma once

#include <cstddef>
#include <memory>

// A buffer that is filled before it is read, left unwritten where the library can: clearing
// it costs a pass over memory that the first read overwrites anyway.
inline std::unique_ptr<char[]> MakeByteBuffer(std::size_t size) {
#if defined(__cpp_lib_smart_ptr_for_overwrite)
  return std::make_unique_for_overwrite<char[]>(size);
#else
  return std::make_unique<char[]>(size);
#endif
}
