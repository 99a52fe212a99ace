/*
 * Lays cards out into pages as they arrive: `add` fills a page and hands it to the view at the
 * fourth card, and `finish` must follow the last `add` to hand over a shorter one.
 */
#include "src/shop/ShopPages.h"

#include "engine/nodes/Node.h"

namespace {
const engine::Vec2 kViewPosition(188.0f, -80.0f);
const engine::Size kViewSize(1040.0f, 500.0f);
}  // namespace

engine::ui::PageView* ShopPages::createView(engine::Node* parent) {
    engine::ui::PageView* view = engine::ui::PageView::create();
    view->setDirection(engine::ui::ScrollView::Direction::HORIZONTAL);
    view->setBounceEnabled(true);
    view->setContentSize(kViewSize);
    view->setAnchorPoint(engine::Vec2(0.0f, 1.0f));
    view->setPosition(kViewPosition);
    view->setVisible(false);
    parent->addChild(view);
    return view;
}

ShopPages::ShopPages(engine::ui::PageView* view, float gap, float firstX)
    : _view(view), _gap(gap), _firstX(firstX) {}

void ShopPages::finish() {
    if (_page) _view->addPage(_page);
    _page = nullptr;
}

void ShopPages::add(engine::Node* card) {
    if (!card) return;
    if (!_page) _page = engine::ui::Layout::create();
    const int column = _count % kCardsPerPage;
    card->setAnchorPoint(engine::Vec2(0.0f, 0.5f));
    // The column restarts with each page: for cards 200 wide, a gap of 20 and `_firstX` 10, the
    // fifth card lands at x 10 again and the sixth at 230.
    card->setPosition((card->getContentSize().width + _gap) * float(column) + _firstX,
                      _view->getContentSize().height / 2.0f);
    _page->addChild(card);
    if (column == kCardsPerPage - 1) {
        _view->addPage(_page);
        _page = nullptr;
    }
    ++_count;
}
