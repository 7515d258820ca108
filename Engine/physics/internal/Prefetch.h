#pragma once
// Asking the memory for data a little before it is read. Included by the physics sources only.
#include <cstddef>
#include <cstdint>

namespace engine {

constexpr std::size_t CacheLine = 64;

// Every cache line of the bytes from p on (nothing for null).
inline void PrefetchBytes(const void* p, std::size_t bytes) {
  if (!p) return;
  const auto first = reinterpret_cast<std::uintptr_t>(p) & ~std::uintptr_t(CacheLine - 1);
  const auto end = reinterpret_cast<std::uintptr_t>(p) + bytes;
  for (std::uintptr_t line = first; line < end; line += CacheLine)
    __builtin_prefetch(reinterpret_cast<const void*>(line));
}

}  // namespace engine
