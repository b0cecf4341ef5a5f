#include "platform/heap_pages.h"

#if defined(__linux__) && defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#endif

#include <array>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr size_t kLargePage = size_t{2} << 20;
// The reserve, taken as blocks that the heap serves one after another. It
// holds a large cellar's lines and records with room to spare; pages of it
// that are never touched cost nothing.
constexpr size_t kReserveBlock = size_t{16} << 20;
constexpr size_t kReserveBlocks = 3;
// Blocks up to this size come from the heap (and so from the reserve), not
// from mappings of their own: the whole cellar file read at an opening is one.
// It is the largest value the allocator takes.
constexpr int kMapThreshold = 4 * 1024 * 1024 * static_cast<int>(sizeof(long));
// The heap hands back its free top only beyond this, so the reserve stays.
constexpr int kTrimThreshold = 64 << 20;

}  // namespace

void PlatformUseLargeHeapPages() {
#if defined(__linux__) && defined(__GLIBC__) && defined(MADV_HUGEPAGE)
  if (mallopt(M_MMAP_THRESHOLD, kMapThreshold) == 0) return;
  mallopt(M_TRIM_THRESHOLD, kTrimThreshold);
  std::array<void *, kReserveBlocks> blocks{};
  for (void *&block : blocks) block = std::malloc(kReserveBlock);
  // The blocks lie one after another at the top of the heap unless the heap
  // could not grow in place; only the run that does is advised.
  const auto first = reinterpret_cast<uintptr_t>(blocks[0]);
  uintptr_t end = first == 0 ? 0 : first + kReserveBlock;
  for (size_t i = 1; i < blocks.size() && end != 0; ++i) {
    const auto at = reinterpret_cast<uintptr_t>(blocks[i]);
    if (at < end || at - end > 64) break;
    end = at + kReserveBlock;
  }
  const uintptr_t start = (first + kLargePage - 1) & ~(kLargePage - 1);
  end &= ~(kLargePage - 1);
  if (first != 0 && end > start)
    madvise(reinterpret_cast<void *>(start), end - start, MADV_HUGEPAGE);
  for (void *block : blocks) std::free(block);
#endif
}
