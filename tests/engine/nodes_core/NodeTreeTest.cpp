#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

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

// The drawing order is z, then the order in which children came or were last reordered: checked
// against a model of that rule over many additions and reorders, ties and moves to either end.
TEST(NodeTree, TheChildOrderFollowsZThenArrivalThroughManyChanges) {
    testing_support::TestEngine engine;
    Node* root = Node::create();
    struct Placed {
        Node* node;
        int z;
    };
    std::vector<Placed> model;  // in the order of arrival
    auto expected = [&] {
        std::vector<Placed> sorted = model;
        std::stable_sort(sorted.begin(), sorted.end(), [](const Placed& a, const Placed& b) { return a.z < b.z; });
        std::vector<Node*> nodes;
        for (const Placed& placed : sorted) nodes.push_back(placed.node);
        return nodes;
    };
    auto reorder = [&](std::size_t index, int z) {
        Node* node = model[index].node;
        root->reorderChild(node, z);
        model.erase(model.begin() + static_cast<long>(index));
        model.push_back({node, z});
    };
    for (int i = 0; i < 40; ++i) {
        const int z = (i * 7) % 5 - 2;
        Node* child = Node::create();
        root->addChild(child, z);
        model.push_back({child, z});
        if (i % 6 == 5) {
            ASSERT_EQ(root->getChildren(), expected()) << "after " << i + 1 << " children";
        }
    }
    const struct {
        std::size_t index;
        int z;
    } moves[] = {{0, 0}, {3, -5}, {39, 9}, {10, 0}, {20, -2}, {5, 0}, {0, 2}, {17, -5}};
    for (const auto& move : moves) reorder(move.index, move.z);
    EXPECT_EQ(root->getChildren(), expected());
    // Several changes between two reads sort as one.
    reorder(1, 1);
    reorder(2, 1);
    reorder(30, -1);
    EXPECT_EQ(root->getChildren(), expected());
}

namespace {
// Records its name when it leaves the scene, then runs a hook.
class ExitRecorder : public Node {
public:
    ENGINE_CREATE_FUNC(ExitRecorder)
    std::vector<std::string>* exits = nullptr;
    std::function<void()> afterExit;
    void onExit() override {
        if (exits) exits->push_back(getName());
        Node::onExit();
        if (afterExit) afterExit();
    }
};
}  // namespace

// A subtree leaving the scene is walked as it stood when each walk began, walks within walks
// included, while exit handlers remove and add children: a child taken away before its turn is
// passed over, one added meanwhile is not visited.
TEST(NodeTree, ExitWalksTheChildrenAsTheyStoodWhileHandlersChangeThem) {
    testing_support::TestEngine engine;
    std::vector<std::string> exits;
    auto recorder = [&](const std::string& name) {
        auto* node = ExitRecorder::create();
        node->setName(name);
        node->exits = &exits;
        return node;
    };
    ExitRecorder* parent = recorder("parent");
    ExitRecorder* first = recorder("first");
    ExitRecorder* second = recorder("second");
    ExitRecorder* third = recorder("third");
    parent->addChild(first);
    parent->addChild(second);
    parent->addChild(third);
    // Enough grandchildren that the inner walk needs more room than the outer one left.
    for (int i = 0; i < 100; ++i) first->addChild(recorder(i == 0 ? "grandchild" : ""));
    Node* late = Node::create();
    first->afterExit = [&] {
        parent->removeChild(third);
        parent->addChild(late);
    };
    engine.scene()->addChild(parent);
    ASSERT_TRUE(third->isRunning());

    parent->removeFromParent();
    exits.erase(std::remove(exits.begin(), exits.end(), ""), exits.end());
    EXPECT_EQ(exits, (std::vector<std::string>{"parent", "first", "grandchild", "second"}));
    EXPECT_FALSE(late->isRunning()) << "added to a parent that had left";
    EXPECT_EQ(third->getParent(), nullptr);
    EXPECT_EQ(parent->getChildren(), (std::vector<Node*>{first, second, late}));
}
