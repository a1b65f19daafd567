/*
 * Assembles preset images from numbered 50-byte blocks. StoreBlock and StoreSlotBlock both fill
 * the one blockBuffer through CopyBlock, so two reads must not be interleaved, and blocks 0 to 7
 * have to arrive before block 8, which alone triggers the take-over.
 */
#include "model/UnitState.h"

#include <algorithm>

namespace korvade {

int UnitState::CopyBlock(std::span<const std::uint8_t> reply) {
    if (reply.empty()) return -1;
    int block = reply[0];
    // Capping the block keeps start at 400 or less, so the subtraction below cannot wrap around.
    std::size_t start = static_cast<std::size_t>(std::min(block, kLastBlock)) * kBlockSize;
    if (block <= kLastBlock) {
        auto data = reply.subspan(1);
        std::size_t n = std::min({data.size(), kBlockSize, blockBuffer.size() - start});
        std::copy_n(data.begin(), n, blockBuffer.begin() + static_cast<std::ptrdiff_t>(start));
    }
    return block;
}

bool UnitState::StoreBlock(std::span<const std::uint8_t> reply) {
    int block = CopyBlock(reply);
    // An empty reply gives -1 and stops here too.
    if (block < kLastBlock) return false;
    std::copy(blockBuffer.begin() + 2, blockBuffer.begin() + rec::kSize, record.bytes.begin() + 2);
    return true;
}

bool UnitState::StoreSlotBlock(int slot, std::span<const std::uint8_t> reply) {
    int block = CopyBlock(reply);
    // Slots count from 1, the array from 0.
    if (block < kLastBlock || slot < 1 || slot > static_cast<int>(kUserSlots)) return false;
    SlotImage& image = slotImages[static_cast<std::size_t>(slot - 1)];
    image.slot = static_cast<std::uint8_t>(slot);
    std::copy_n(blockBuffer.begin(), rec::kSize, image.image.begin());
    return true;
}

}  // namespace korvade
