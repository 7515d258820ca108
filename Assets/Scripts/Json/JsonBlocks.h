#pragma once
// The heap blocks of JSON values: long texts, list elements, object members. Reading a document
// takes thousands of small blocks and freeing it gives them back at once, more than the general
// allocator's own per-thread cache holds, so its slower paths ran for most of them. Freed blocks
// of the common small sizes are therefore kept per thread for reuse, up to KeptBytes: the blocks
// of a 2 MB catalog (about 3 MB of them), so that reading one again takes none from the general
// allocator. Sanitizer builds keep none, so that a use after free is still reported.
#include <cstddef>

namespace quarvel::json {

constexpr std::size_t KeptBytes = std::size_t{4} << 20;

void* AllocateBlock(std::size_t bytes);
// bytes as given to AllocateBlock.
void FreeBlock(void* block, std::size_t bytes) noexcept;

}  // namespace quarvel::json
