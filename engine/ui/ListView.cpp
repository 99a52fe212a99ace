/*
 * Keeps an ordered list of widgets beside the scroll view's inner container and places them in a
 * line. Insertions go through insertItem, which updates both list and container, and are followed
 * by doLayout; removals reach the list through onInnerContainerChildRemoved. doLayout sizes the
 * container first and then positions the items in list order, with _inLayout blocking nested runs.
 * The setters for margin, gravity, padding and direction end in a new layout.
 */
#include "engine/ui/ListView.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace engine::ui {

bool ListView::init() {
    if (!ScrollView::init()) return false;
    setDirection(Direction::VERTICAL);
    return true;
}

void ListView::setDirection(Direction direction) {
    ScrollView::setDirection(direction);
    doLayout();
}

// ---- items

void ListView::insertItem(Widget* item, long index, int localZOrder) {
    if (!item) return;
    // A node has one parent at most; refusing here keeps _items and the container's children in
    // step.
    if (item->getParent()) {
        log::warning("ListView: an item already has a parent; not added");
        return;
    }
    const long count = static_cast<long>(_items.size());
    // Negative indexes insert at the front and large ones append: with 3 items, -2 becomes 0 and 9
    // becomes 3.
    index = std::clamp(index, 0L, count);
    _items.insert(_items.begin() + index, RefPtr<Widget>(item));
    _innerContainer->addChild(item, localZOrder);
}

void ListView::pushBackCustomItem(Widget* item) {
    if (!item) return;
    insertItem(item, static_cast<long>(_items.size()), item->getLocalZOrder());
    doLayout();
}

void ListView::insertCustomItem(Widget* item, long index) {
    if (!item) return;
    insertItem(item, index, item->getLocalZOrder());
    doLayout();
}

void ListView::removeItem(long index) {
    if (index < 0 || index >= static_cast<long>(_items.size())) return;
    // Held here because the removal erases the list's own reference while the item is still in
    // use.
    RefPtr<Widget> item = _items[index];
    if (item->getParent() == _innerContainer) {
        _innerContainer->removeChild(item.get(), true);  // forgets the item through the notification
    } else {
        onInnerContainerChildRemoved(item.get());
    }
}

void ListView::removeLastItem() { removeItem(static_cast<long>(_items.size()) - 1); }

void ListView::removeAllItems() { removeAllChildrenWithCleanup(true); }

void ListView::removeAllChildrenWithCleanup(bool cleanup) {
    _inLayout = true;  // one layout at the end, not one per item
    ScrollView::removeAllChildrenWithCleanup(cleanup);
    // Drops whatever entries the removal itself has not erased. The flag must be cleared before
    // doLayout, which would otherwise return at once.
    _items.clear();
    _inLayout = false;
    doLayout();
}

void ListView::onInnerContainerChildRemoved(Node* child) {
    auto it = std::find_if(_items.begin(), _items.end(), [child](const RefPtr<Widget>& item) { return item.get() == child; });
    if (it == _items.end()) return;
    _items.erase(it);
    doLayout();
}

Widget* ListView::getItem(long index) const {
    if (index < 0 || index >= static_cast<long>(_items.size())) return nullptr;
    return _items[index].get();
}

std::vector<Widget*> ListView::getItems() const {
    std::vector<Widget*> items;
    items.reserve(_items.size());
    for (const auto& item : _items) items.push_back(item.get());
    return items;
}

long ListView::getIndex(const Widget* item) const {
    for (std::size_t i = 0; i < _items.size(); ++i) {
        if (_items[i].get() == item) return static_cast<long>(i);
    }
    return -1;
}

void ListView::addChild(Node* child) { addChild(child, child ? child->getLocalZOrder() : 0); }

// The other addChild overloads end up here. A widget goes to the end of the list whatever its z
// order; anything else, null included, is passed on to the base.
void ListView::addChild(Node* child, int localZOrder) {
    auto* widget = dynamic_cast<Widget*>(child);
    if (!widget) {
        ScrollView::addChild(child, localZOrder);
        return;
    }
    insertItem(widget, static_cast<long>(_items.size()), localZOrder);
    doLayout();
}

void ListView::addChild(Node* child, int localZOrder, int tag) {
    if (child) child->setTag(tag);
    addChild(child, localZOrder);
}

void ListView::addChild(Node* child, int localZOrder, const std::string& name) {
    if (child) child->setName(name);
    addChild(child, localZOrder);
}

// ---- layout settings

void ListView::setItemsMargin(float margin) {
    _itemsMargin = margin;
    doLayout();
}

void ListView::setGravity(Gravity gravity) {
    _gravity = gravity;
    doLayout();
}

void ListView::setPadding(float left, float top, float right, float bottom) {
    _leftPadding = left;
    _topPadding = top;
    _rightPadding = right;
    _bottomPadding = bottom;
    doLayout();
}

void ListView::setLeftPadding(float padding) { setPadding(padding, _topPadding, _rightPadding, _bottomPadding); }
void ListView::setTopPadding(float padding) { setPadding(_leftPadding, padding, _rightPadding, _bottomPadding); }
void ListView::setRightPadding(float padding) { setPadding(_leftPadding, _topPadding, padding, _bottomPadding); }
void ListView::setBottomPadding(float padding) { setPadding(_leftPadding, _topPadding, _rightPadding, padding); }

void ListView::onSizeChanged() {
    ScrollView::onSizeChanged();
    doLayout();
}

// ---- layout

Size ListView::itemBoxSize(const Widget* item) { return item->getBoundingBox().size; }

// The offset from the position to the drawn corner accounts for anchor and scale. A 40 by 20 item
// anchored at its centre has the offset (-20, -10), so corner (5, 5) gives position (25, 15).
void ListView::placeItem(Widget* item, const Vec2& corner) {
    const Vec2 offset = item->getBoundingBox().origin - item->getPosition();
    item->setPosition(corner - offset);
}

void ListView::doLayout() {
    // The flag stops a nested run if resizing the container or moving an item calls back here.
    // Before the inner container exists there is nothing to lay out.
    if (_inLayout || !_innerContainer) return;
    _inLayout = true;
    const bool vertical = _direction != Direction::HORIZONTAL;

    // 1. The container holds every item, the margins between them and the padding.
    float length = vertical ? _topPadding + _bottomPadding : _leftPadding + _rightPadding;
    for (const auto& item : _items) {
        const Size box = itemBoxSize(item.get());
        length += vertical ? box.height : box.width;
    }
    // Margins lie only between items, so 3 items have 2. The test also keeps size() - 1 from
    // wrapping round on an empty list.
    if (_items.size() > 1) length += _itemsMargin * static_cast<float>(_items.size() - 1);
    setInnerContainerSize(vertical ? Size(_contentSize.width, length) : Size(length, _contentSize.height));
    // Read back because the container can be larger than the length asked for; a short vertical
    // list must still start at the real top edge.
    const Size inner = getInnerContainerSize();

    // 2. Items one after the other from the top (or the left), across by the gravity.
    float cursor = vertical ? inner.height - _topPadding : _leftPadding;
    // In a vertical list with an inner height of 100, items 20 high, a margin of 5 and no padding,
    // the bottom edges come to 80, 55 and 30.
    for (const auto& item : _items) {
        const Size box = itemBoxSize(item.get());
        Vec2 corner;
        if (vertical) {
            corner.y = cursor - box.height;
            cursor = corner.y - _itemsMargin;
            switch (_gravity) {
                case Gravity::RIGHT: corner.x = inner.width - _rightPadding - box.width; break;
                case Gravity::CENTER_HORIZONTAL:
                    // Centred between the paddings: an inner width of 100, left padding 10, right
                    // padding 0 and a box 30 wide give x = 10 + 60 / 2 = 40.
                    corner.x = _leftPadding + (inner.width - _leftPadding - _rightPadding - box.width) * 0.5f;
                    break;
                default: corner.x = _leftPadding; break;
            }
        } else {
            corner.x = cursor;
            cursor += box.width + _itemsMargin;
            switch (_gravity) {
                case Gravity::BOTTOM: corner.y = _bottomPadding; break;
                case Gravity::CENTER_VERTICAL:
                    corner.y = _bottomPadding + (inner.height - _topPadding - _bottomPadding - box.height) * 0.5f;
                    break;
                default: corner.y = inner.height - _topPadding - box.height; break;
            }
        }
        placeItem(item.get(), corner);
    }
    _inLayout = false;
}

// ---- copies

Widget* ListView::createCloneInstance() { return ListView::create(); }

void ListView::copySpecialProperties(Widget* model) {
    ScrollView::copySpecialProperties(model);
    auto* list = dynamic_cast<ListView*>(model);
    if (!list) return;
    _itemsMargin = list->_itemsMargin;
    _gravity = list->_gravity;
    // Last, because setPadding runs the layout that takes in the margin and gravity set above.
    setPadding(list->_leftPadding, list->_topPadding, list->_rightPadding, list->_bottomPadding);
}

}  // namespace engine::ui
