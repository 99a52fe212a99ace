#include <gtest/gtest.h>

#include "engine/nodes/Node.h"
#include "engine/nodes/Scene.h"
#include "tests/support/TestEngine.h"

using namespace engine;

namespace {
Node* named(const std::string& name, int tag = Node::INVALID_TAG) {
    Node* node = Node::create();
    node->setName(name);
    node->setTag(tag);
    return node;
}
}  // namespace

// Screens look widgets up by name: a direct child wins over a deeper node added earlier.
TEST(NodeTree, NameSearchTriesDirectChildrenBeforeSubtrees) {
    testing_support::TestEngine engine;
    Node* root = Node::create();
    Node* panel = named("panel");
    Node* deepClose = named("btnClose", 1);
    panel->addChild(deepClose);
    root->addChild(panel);
    Node* directClose = named("btnClose", 2);
    root->addChild(directClose);
    Node* deeper = named("label");
    deepClose->addChild(deeper);

    EXPECT_EQ(root->findChildByName("btnClose"), directClose);
    EXPECT_EQ(root->getChildByName("label"), nullptr);
    EXPECT_EQ(root->findChildByName("label"), deeper);
    EXPECT_EQ(root->findChildByName("missing"), nullptr);
}

TEST(NodeTree, ChildrenSortByZThenArrivalAndShareTags) {
    testing_support::TestEngine engine;
    Node* root = Node::create();
    Node* a = named("a", 8);
    Node* b = named("b", 9);
    Node* c = named("c", 8);
    root->addChild(a, 1);
    root->addChild(b, -1);
    root->addChild(c, 1);

    ASSERT_EQ(root->getChildren().size(), 3u);
    EXPECT_EQ(root->getChildren()[0], b);
    EXPECT_EQ(root->getChildren()[1], a);
    EXPECT_EQ(root->getChildren()[2], c);
    EXPECT_EQ(root->getChildByTag(8), a);
    EXPECT_EQ(root->getChildrenByTag(8), (std::vector<Node*>{a, c}));
    EXPECT_TRUE(root->getChildrenByTag(5).empty());

    // Reordering to an equal z puts the child last among its equals.
    root->reorderChild(a, 1);
    EXPECT_EQ(root->getChildren()[2], a);
}

TEST(NodeTree, AChildWithAParentOrACycleIsNotAdded) {
    testing_support::TestEngine engine;
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    Node* other = Node::create();
    other->addChild(child);
    EXPECT_EQ(child->getParent(), parent);
    child->addChild(parent);
    EXPECT_EQ(parent->getParent(), nullptr);
    parent->addChild(nullptr);
    EXPECT_EQ(parent->getChildrenCount(), 1u);
}
