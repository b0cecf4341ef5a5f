#include "platform/heap_pages.h"

// <cstdlib> first: it says whether the C library is glibc, whose allocator
// the settings below are for.
#include <cstdlib>

#if defined(__linux__) && defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#endif

#include <array>
#include <cstdint>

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
// A block's bookkeeping between two blocks served one after another.
constexpr uintptr_t kBlockGap = 64;

}  // namespace

void PlatformUseLargeHeapPages() {
#if defined(__linux__) && defined(__GLIBC__) && defined(MADV_HUGEPAGE)
  if (mallopt(M_MMAP_THRESHOLD, kMapThreshold) == 0) return;
  mallopt(M_TRIM_THRESHOLD, kTrimThreshold);
  // A large page lies whole inside the advised range, which starts at the
  // large-page boundary below the reserve: the block before the reserve,
  // never freed and never touched (so it costs no memory), holds the part of
  // that page before the reserve, where the heap would otherwise serve its
  // next blocks from small pages.
  static void *const below = std::malloc(kLargePage);
  std::array<void *, kReserveBlocks> blocks{};
  for (void *&block : blocks) block = std::malloc(kReserveBlock);
  // The blocks lie one after another at the top of the heap unless the heap
  // could not grow in place; only the run that does is advised.
  const auto first = reinterpret_cast<uintptr_t>(blocks[0]);
  uintptr_t end = first == 0 ? 0 : first + kReserveBlock;
  for (size_t i = 1; i < blocks.size() && end != 0; ++i) {
    const auto at = reinterpret_cast<uintptr_t>(blocks[i]);
    if (at < end || at - end > kBlockGap) break;
    end = at + kReserveBlock;
  }
  uintptr_t start = first & ~(kLargePage - 1);
  const auto belowStart = reinterpret_cast<uintptr_t>(below);
  // The page's part before the reserve must be the block kept below it.
  if (belowStart == 0 || start < belowStart || first - (belowStart + kLargePage) > kBlockGap)
    start = (first + kLargePage - 1) & ~(kLargePage - 1);
  end &= ~(kLargePage - 1);
  if (first != 0 && end > start)
    madvise(reinterpret_cast<void *>(start), end - start, MADV_HUGEPAGE);
  for (void *block : blocks) std::free(block);
#endif
}
