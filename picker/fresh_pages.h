#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <cstdlib>
#include <new>
#include <utility>

#include "base/system_features.h"

// Storage for a table made once at its full size: pages fresh from the system, which read as
// zeros until they are written, so making the table touches none of them. An element made
// with no value is left as those zeros are: that is its value for the types kept here, whose
// members all start at zero. Not for a container that is shrunk and grown again. Without
// anonymous mappings, calloc's zeros stand in (large blocks are fresh pages there too).
template <typename T>
struct FreshPages {
  using value_type = T;

  FreshPages() = default;
  template <typename U>
  FreshPages(const FreshPages<U>&) {}  // NOLINT: converting, as allocators are

  T* allocate(std::size_t count) {
    if (void* pages = Map(count * sizeof(T))) return static_cast<T*>(pages);
    // As a failed operator new: the handler ends the run.
    if (std::new_handler handler = std::get_new_handler()) handler();
    throw std::bad_alloc();
  }
  void deallocate(T* pointer, std::size_t count) {
#if SKIMBLER_HAVE_MAP_ANONYMOUS
    munmap(pointer, count * sizeof(T));
#else
    (void)count;
    std::free(pointer);
#endif
  }

  template <typename U>
  void construct(U*) {}
  template <typename U, typename... Args>
  void construct(U* place, Args&&... args) {
    ::new (static_cast<void*>(place)) U(std::forward<Args>(args)...);
  }

  static void* Map(std::size_t bytes) {
#if SKIMBLER_HAVE_MAP_ANONYMOUS
    void* pages = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return pages == MAP_FAILED ? nullptr : pages;
#else
    return std::calloc(bytes, 1);
#endif
  }

  friend bool operator==(const FreshPages&, const FreshPages&) {
    return true;
  }
};
