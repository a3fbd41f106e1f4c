/*
 * Copies each line into a node at the list's end. One walk iterator is rewound by First and
 * advanced by Next, and Clear also resets it to the end.
 */
#include "device/ReplyList.h"

#include <new>

bool ReplyList::Add(std::span<const uint8_t> line) {
    try {
        ReplyNode node;
        node.length = static_cast<int32_t>(line.size());
        node.data.assign(line.begin(), line.end());
        nodes_.push_back(std::move(node));
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

const ReplyNode* ReplyList::First() {
    walk_ = nodes_.begin();
    return walk_ == nodes_.end() ? nullptr : &*walk_;
}

const ReplyNode* ReplyList::Next() {
    // Returns nullptr without moving once the walk is at the end, and on an empty list.
    if (walk_ == nodes_.end() || ++walk_ == nodes_.end()) {
        return nullptr;
    }
    return &*walk_;
}

void ReplyList::Clear() {
    nodes_.clear();
    walk_ = nodes_.end();
}
