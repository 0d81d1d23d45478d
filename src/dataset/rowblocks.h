#pragma once

#include <QVariantList>
#include <list>
#include <unordered_map>
#include <vector>

// The rows of a statement's result held in memory, by blocks. The first
// blocks (the first screen of a result) stay whatever else is read; the
// others go, least recently used first, once more than the limit are held.
class RowBlocks {
public:
    using Block = std::vector<QVariantList>;
    static constexpr int pinnedBlocks = 2;

    // Blocks held besides the first ones, at least two.
    void setLimit(int blocks);
    // The block, or null when it is not held; `touch` counts it as used now.
    const Block *find(int index, bool touch = true);
    // Holds the block as the one used last and lets the oldest go.
    void keep(int index, Block &&rows);
    // Holds the block without counting its use: a result read in full keeps
    // every block and lets none go.
    void hold(int index, Block &&rows);
    void drop(int index);
    void clear();

private:
    int m_limit = 16;
    std::unordered_map<int, Block> m_blocks;
    std::list<int> m_recent; // used last first; the first blocks are not in it
};
