/*
 * Holds row blocks in a map keyed by block index, with a recency list of the unpinned ones. Blocks
 * below pinnedBlocks never enter the list, so they are never evicted. keep() moves a block to the
 * front and trims from the back. hold() and find(touch=false) leave the order untouched.
 */
#include "dataset/rowblocks.h"

#include <algorithm>

void RowBlocks::setLimit(int blocks)
{
    m_limit = std::max(2, blocks);
}

const RowBlocks::Block *RowBlocks::find(int index, bool touch)
{
    const auto it = m_blocks.find(index);
    if (it == m_blocks.end())
        return nullptr;
    if (touch && index >= pinnedBlocks) {
        m_recent.remove(index);
        m_recent.push_front(index);
    }
    return &it->second;
}

void RowBlocks::keep(int index, Block &&rows)
{
    m_blocks[index] = std::move(rows);
    if (index < pinnedBlocks)
        return;
    m_recent.remove(index);
    m_recent.push_front(index);
    // With limit 2 and list 3,2, keep(5) gives 5,3,2 and erases block 2.
    while (int(m_recent.size()) > m_limit) {
        m_blocks.erase(m_recent.back());
        m_recent.pop_back();
    }
}

void RowBlocks::hold(int index, Block &&rows)
{
    m_blocks.emplace(index, std::move(rows));
}

void RowBlocks::drop(int index)
{
    m_recent.remove(index);
    m_blocks.erase(index);
}

void RowBlocks::clear()
{
    m_blocks.clear();
    m_recent.clear();
}
