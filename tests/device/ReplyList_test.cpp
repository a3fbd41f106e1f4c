/*
 * Tests that ReplyList keeps added lines in arrival order and walks them with a cursor: First
 * starts the walk and Next moves it. Each node's length must equal its data size. An empty or
 * cleared list has no first node.
 */
#include "device/ReplyList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::span<const uint8_t> Bytes(const std::string& text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

std::string Text(const ReplyNode& node) {
    return std::string(node.data.begin(), node.data.end());
}

TEST(ReplyList, WalksInArrivalOrderAndEndsWithNull) {
    ReplyList list;
    ASSERT_TRUE(list.Add(Bytes("OK\r\n")));
    ASSERT_TRUE(list.Add(Bytes("PUTD,  2,  1,5\r\n")));
    std::vector<std::string> walked;
    for (const ReplyNode* node = list.First(); node != nullptr; node = list.Next()) {
        EXPECT_EQ(node->length, static_cast<int32_t>(node->data.size()));
        walked.push_back(Text(*node));
    }
    EXPECT_EQ(walked, (std::vector<std::string>{"OK\r\n", "PUTD,  2,  1,5\r\n"}));
    // After the walk has passed the last node, Next keeps returning null.
    EXPECT_EQ(list.Next(), nullptr);
}

TEST(ReplyList, EmptyAndClearedListsHaveNoFirst) {
    ReplyList list;
    EXPECT_EQ(list.First(), nullptr);
    EXPECT_EQ(list.Next(), nullptr);
    list.Add(Bytes("OK\r\n"));
    list.Clear();
    EXPECT_EQ(list.Size(), 0u);
    EXPECT_EQ(list.First(), nullptr);
}

TEST(ReplyList, EmptyLineKeepsNoData) {
    ReplyList list;
    // An empty span is still added as a node, with length 0 and no data.
    ASSERT_TRUE(list.Add({}));
    const ReplyNode* node = list.First();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->length, 0);
    EXPECT_TRUE(node->data.empty());
}

}  // namespace
