#pragma once

#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/ui/ScrollView.h"

namespace engine::ui {

// A scroll view that lines its items up: top to bottom (vertical) or left to right
// (horizontal), `itemsMargin` apart, inside the padding. Across the direction each item sits by
// the gravity. The inner container grows to hold every item and is never smaller than the view.
// Items are laid out again whenever the list changes; call `doLayout` after resizing an item.
class ListView : public ScrollView {
public:
    // LEFT, RIGHT and CENTER_HORIZONTAL place items of a vertical list; TOP, BOTTOM and
    // CENTER_VERTICAL those of a horizontal list. A gravity of the other kind places items at
    // the start (left or top).
    enum class Gravity { LEFT, RIGHT, CENTER_HORIZONTAL, TOP, BOTTOM, CENTER_VERTICAL };

    ENGINE_CREATE_FUNC(ListView)
    bool init() override;

    void setDirection(Direction direction) override;

    void pushBackCustomItem(Widget* item);
    // An index past the end appends.
    void insertCustomItem(Widget* item, long index);
    // Out-of-range indexes do nothing.
    void removeItem(long index);
    void removeLastItem();
    void removeAllItems();
    // Null when out of range.
    Widget* getItem(long index) const;
    std::vector<Widget*> getItems() const;
    std::size_t getItemCount() const { return _items.size(); }
    // -1 when the widget is not an item.
    long getIndex(const Widget* item) const;

    void setItemsMargin(float margin);
    float getItemsMargin() const { return _itemsMargin; }
    void setGravity(Gravity gravity);
    Gravity getGravity() const { return _gravity; }
    void setPadding(float left, float top, float right, float bottom);
    void setLeftPadding(float padding);
    void setTopPadding(float padding);
    void setRightPadding(float padding);
    void setBottomPadding(float padding);
    float getLeftPadding() const { return _leftPadding; }
    float getTopPadding() const { return _topPadding; }
    float getRightPadding() const { return _rightPadding; }
    float getBottomPadding() const { return _bottomPadding; }

    // Places every item and sizes the inner container.
    virtual void doLayout();
    void forceDoLayout() { doLayout(); }

    // Widgets added as children become items; other nodes just go into the inner container.
    void addChild(Node* child) override;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

public:
    ListView() = default;

protected:
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void onSizeChanged() override;
    void onInnerContainerChildRemoved(Node* child) override;
    // Adds an item to the list and the container (no layout).
    void insertItem(Widget* item, long index, int localZOrder);
    // The item's size along and across the list, as drawn (scale included).
    static Size itemBoxSize(const Widget* item);
    // Moves the item so its drawn box has its bottom-left corner at `corner`.
    static void placeItem(Widget* item, const Vec2& corner);

    std::vector<RefPtr<Widget>> _items;
    float _itemsMargin = 0.0f;
    Gravity _gravity = Gravity::CENTER_VERTICAL;
    float _leftPadding = 0.0f;
    float _topPadding = 0.0f;
    float _rightPadding = 0.0f;
    float _bottomPadding = 0.0f;
    bool _inLayout = false;
};

}  // namespace engine::ui
