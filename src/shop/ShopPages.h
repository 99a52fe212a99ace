#pragma once

#include "engine/ui/Layout.h"
#include "engine/ui/PageView.h"

namespace engine {
class Node;
}

// The paged list of one shop tab: a page view of the size both shops use, with cards laid out
// four to a page, each anchored middle-left in its column.
class ShopPages {
public:
    static constexpr int kCardsPerPage = 4;

    // The tab's page view, hidden, added to the parent.
    static engine::ui::PageView* createView(engine::Node* parent);

    // Cards go `gap` apart, the first column at `firstX`.
    ShopPages(engine::ui::PageView* view, float gap, float firstX);

    void add(engine::Node* card);
    // Adds the last page when it is unfinished: called after the last card, also when a listing
    // stops early, so no card is ever left off.
    void finish();

private:
    engine::ui::PageView* _view;
    float _gap;
    float _firstX;
    engine::ui::Layout* _page = nullptr;
    int _count = 0;
};
