/*
 * Finds link groups from the masks in the record. Bit k of a mask stands for the k-th channel of
 * the same kind, so inputs and outputs both use bits 0..3. Searches run upward from the first
 * channel of the kind, so the lowest holder wins.
 */
#include "model/LinkGroup.h"

namespace korvade {

namespace {
int FirstOfKind(int channel) { return IsInput(channel) ? 0 : kInputs; }
unsigned BitOf(int channel) { return 1u << (channel - FirstOfKind(channel)); }

std::vector<int> MembersOf(int first, unsigned mask) {
    std::vector<int> members;
    for (int k = 0; k < 4; ++k)
        if (mask & (1u << k)) members.push_back(first + k);
    return members;
}
}  // namespace

int LinkLeaderOf(const PresetRecord& record, int channel) {
    if (record.LinkMask(channel) & BitOf(channel)) return channel;
    int first = FirstOfKind(channel);
    for (int c = first; c < first + 4; ++c)
        if (record.LinkMask(c) & BitOf(channel)) return c;
    return channel;
}

std::optional<int> ShownOnChannelOf(const PresetRecord& record, int channel) {
    if (record.LinkMask(channel) != 0) return channel;
    int first = FirstOfKind(channel);
    for (int c = first; c < first + 4; ++c)
        if (record.LinkMask(c) & BitOf(channel)) return c;
    return std::nullopt;
}

std::vector<int> LinkGroupOf(const PresetRecord& record, int channel) {
    int leader = LinkLeaderOf(record, channel);
    unsigned mask = record.LinkMask(leader) & 0x0F;
    // No mask names the channel here; the leader search fell back to the channel itself.
    if (!(mask & BitOf(channel))) return {channel};
    return MembersOf(FirstOfKind(channel), mask);
}

}  // namespace korvade
