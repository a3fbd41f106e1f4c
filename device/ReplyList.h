#pragma once

#include <cstdint>
#include <list>
#include <span>

#include "device/MervaldoReply.h"

// The queue of complete reply lines handed from the reader to the consumer, with the consumer's
// walk position. Not locked: the reader and the consumer take turns (see CMervaldoLib).
class ReplyList {
public:
    // False when memory runs out; the list is unchanged then.
    bool Add(std::span<const uint8_t> line);
    const ReplyNode* First();
    const ReplyNode* Next();
    void Clear();
    size_t Size() const { return nodes_.size(); }

private:
    std::list<ReplyNode> nodes_;
    std::list<ReplyNode>::iterator walk_ = nodes_.end();
};
