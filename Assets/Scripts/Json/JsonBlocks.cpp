#include "Json/JsonBlocks.h"

#include <new>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define QUARVEL_KEEP_JSON_BLOCKS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define QUARVEL_KEEP_JSON_BLOCKS 0
#endif
#endif
#ifndef QUARVEL_KEEP_JSON_BLOCKS
#define QUARVEL_KEEP_JSON_BLOCKS 1
#endif

namespace quarvel::json {

namespace {

// Blocks are kept in size classes of Granule bytes up to LargestKept.
constexpr std::size_t Granule = 16;
constexpr std::size_t LargestKept = 1024;
constexpr std::size_t ClassCount = LargestKept / Granule;

std::size_t ClassOf(std::size_t bytes) { return bytes == 0 ? 0 : (bytes - 1) / Granule; }
std::size_t ClassBytes(std::size_t sizeClass) { return (sizeClass + 1) * Granule; }

struct KeptBlock {
  KeptBlock* next;
};

// Trivially destructible, so that it stays usable while the thread's other objects are destroyed
// (after Flush has run, nothing more is kept).
struct Kept {
  KeptBlock* heads[ClassCount];
  std::size_t bytes;
  bool closed;
};

thread_local Kept kept{};

// Gives the kept blocks back when the thread ends.
struct Flush {
  ~Flush() {
    for (KeptBlock*& head : kept.heads) {
      while (head != nullptr) {
        KeptBlock* next = head->next;
        ::operator delete(head);
        head = next;
      }
    }
    kept.bytes = 0;
    kept.closed = true;
  }
};

}  // namespace

void* AllocateBlock(std::size_t bytes) {
  const std::size_t sizeClass = ClassOf(bytes);
  if (sizeClass >= ClassCount) return ::operator new(bytes);
  if (KeptBlock* block = kept.heads[sizeClass]) {
    kept.heads[sizeClass] = block->next;
    kept.bytes -= ClassBytes(sizeClass);
    return block;
  }
  return ::operator new(ClassBytes(sizeClass));
}

void FreeBlock(void* block, std::size_t bytes) noexcept {
  const std::size_t sizeClass = ClassOf(bytes);
  if (QUARVEL_KEEP_JSON_BLOCKS && sizeClass < ClassCount && !kept.closed &&
      kept.bytes + ClassBytes(sizeClass) <= KeptBytes) {
    if (kept.bytes == 0) {
      thread_local Flush flush;
      (void)flush;
    }
    kept.heads[sizeClass] = new (block) KeptBlock{kept.heads[sizeClass]};
    kept.bytes += ClassBytes(sizeClass);
    return;
  }
  ::operator delete(block);
}

}  // namespace quarvel::json
