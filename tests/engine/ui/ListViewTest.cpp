#include <gtest/gtest.h>

#include <vector>

#include "engine/nodes/Scene.h"
#include "engine/ui/ListView.h"
#include "tests/support/TestEngine.h"

using namespace engine;
using engine::ui::ListView;
using engine::ui::ScrollView;
using engine::ui::Widget;
using testing_support::TestEngine;

namespace {

Widget* makeItem(float width, float height) {
    Widget* item = Widget::create();  // anchored at its centre
    item->setContentSize(Size(width, height));
    return item;
}

// Bottom-left corner of an item's drawn box in the inner container.
Vec2 corner(const Widget* item) { return item->getBoundingBox().origin; }

}  // namespace

TEST(ListView, LinesItemsUpFromTheTopByGravity) {
    TestEngine engine;
    struct Case {
        ListView::Gravity gravity;
        float firstX, secondX;  // corner x of the 100-wide item and of the 120-wide one
    };
    // Padding left 7, right 13 in a 200-wide list.
    const Case cases[] = {
        {ListView::Gravity::LEFT, 7, 7},
        {ListView::Gravity::RIGHT, 87, 67},
        {ListView::Gravity::CENTER_HORIZONTAL, 47, 37},
        {ListView::Gravity::CENTER_VERTICAL, 7, 7},  // not a gravity of vertical lists: the start
    };
    for (const Case& c : cases) {
        ListView* list = ListView::create();
        list->setContentSize(Size(200, 300));
        list->setItemsMargin(10);
        list->setPadding(7, 5, 13, 0);
        list->setGravity(c.gravity);
        Widget* first = makeItem(100, 50);
        Widget* second = makeItem(80, 40);
        second->setScale(1.5f);  // drawn 120 x 60
        list->pushBackCustomItem(first);
        list->pushBackCustomItem(second);
        EXPECT_EQ(corner(first), Vec2(c.firstX, 245));
        EXPECT_EQ(corner(second), Vec2(c.secondX, 245 - 10 - 60));
    }

    ListView* row = ListView::create();
    row->setDirection(ScrollView::Direction::HORIZONTAL);
    row->setContentSize(Size(300, 100));
    row->setItemsMargin(5);
    row->setGravity(ListView::Gravity::BOTTOM);
    Widget* a = makeItem(200, 40);
    Widget* b = makeItem(150, 60);
    row->pushBackCustomItem(a);
    row->pushBackCustomItem(b);
    EXPECT_EQ(corner(a), Vec2(0, 0));
    EXPECT_EQ(corner(b), Vec2(205, 0));
    EXPECT_EQ(row->getInnerContainerSize(), Size(355, 100));
}

TEST(ListView, KeepsItsItemsInOrderWhateverRemovesThem) {
    TestEngine engine;
    ListView* list = ListView::create();
    list->setContentSize(Size(200, 100));
    engine.scene()->addChild(list);
    std::vector<Widget*> items;
    for (int i = 0; i < 3; ++i) {
        items.push_back(makeItem(100, 40));
        list->pushBackCustomItem(items.back());
    }
    Widget* inserted = makeItem(100, 40);
    list->insertCustomItem(inserted, 0);
    EXPECT_EQ(list->getIndex(inserted), 0);
    EXPECT_EQ(list->getIndex(items[2]), 3);
    EXPECT_EQ(list->getInnerContainerSize().height, 160);
    EXPECT_EQ(corner(inserted).y, 120);

    items[0]->removeFromParent();  // game code removing an item itself
    EXPECT_EQ(list->getItemCount(), 3u);
    EXPECT_EQ(list->getIndex(items[0]), -1);
    EXPECT_EQ(corner(items[1]).y, 40);
    list->pushBackCustomItem(nullptr);  // nothing to add
    list->insertCustomItem(nullptr, 0);
    list->pushBackCustomItem(items[1]);  // already an item (it has a parent): refused
    EXPECT_EQ(list->getItemCount(), 3u);
    list->removeItem(7);  // out of range: nothing
    list->removeItem(-1);
    list->removeLastItem();
    EXPECT_EQ(list->getItems(), (std::vector<Widget*>{inserted, items[1]}));
    EXPECT_EQ(list->getItem(5), nullptr);
    list->removeAllItems();
    EXPECT_EQ(list->getItemCount(), 0u);
    EXPECT_EQ(list->getInnerContainerSize(), Size(200, 100));
    list->addChild(items[0]);  // a widget added as a child becomes an item
    EXPECT_EQ(list->getIndex(items[0]), 0);
    engine.tick();
}

TEST(ListView, ScrolledPercentFollowsJumpsAndNewItemsKeepTheTop) {
    TestEngine engine;
    ListView* list = ListView::create();
    list->setContentSize(Size(200, 300));
    for (int i = 0; i < 20; ++i) list->pushBackCustomItem(makeItem(100, 50));  // 1000 high
    EXPECT_FLOAT_EQ(list->getScrolledPercentVertical(), 0);
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, -700);

    list->jumpToPercentVertical(50);
    EXPECT_FLOAT_EQ(list->getScrolledPercentVertical(), 50);
    // The item at the window's middle is the tenth.
    const Vec2 middle = list->convertToWorldSpace(Vec2(100, 150));
    EXPECT_TRUE(list->getItem(9)->hitTest(middle));

    list->jumpToTop();
    list->pushBackCustomItem(makeItem(100, 50));
    EXPECT_FLOAT_EQ(list->getScrolledPercentVertical(), 0);
    EXPECT_TRUE(list->getItem(0)->hitTest(list->convertToWorldSpace(Vec2(100, 290))));
}
