#pragma once

#include <vector>

#include "engine/base/RefPtr.h"
#include "objects/ObjectComponent.h"
#include "spine/SkeletonAnimation.h"
#include "world/ObjectManager.h"

// A breakable chest (map objects of type 5). The hero's sword and thrown weapons wear down its
// hit points; when they run out it breaks, once, after the physics step, and gives its content:
// gems credited at once through "drop_gem", or a bag of gold dropped as a gold pick-up. Which of
// its "items" it holds comes from the cumulative chances of "rate".
class ObjectWoodBox : public ObjectComponent {
public:
    static constexpr ObjectType kType = 5;
    static constexpr ObjectType kGold = 9;
    static constexpr ObjectType kGem = 10;
    static constexpr const char* kSkeleton = "wooden_chest";
    static constexpr const char* kHitSound = "sfx_impact_wooden_shuriken";
    static constexpr const char* kBreakSound = "sfx_woodbox";
    // From this zone (counted from 0) on a bag holds 100 to 200 gold, whatever the map says.
    static constexpr int kRichZone = 3;
    static constexpr int kRichGoldMin = 100;
    static constexpr int kRichGoldMax = 200;

    ENGINE_CREATE_FUNC(ObjectWoodBox)
    ObjectWoodBox();

    void lazyInit() override;
    void onBeginContact(b2Fixture* other, b2Contact* contact) override;

    virtual void initAnimation();
    void dropItem();

    int getHP() const { return _hp; }
    bool isBroken() const { return _broken; }
    // The content drawn from "items" and "rate".
    ObjectType chooseItem() const;

protected:
    // A whole number from a [minimum, maximum] pair in either order; false for any other list.
    static bool drawFromRange(const std::vector<int>& range, int& amount);

    int _hp = 0;
    std::vector<int> _items;
    std::vector<int> _rates;
    std::vector<int> _goldRange;
    std::vector<int> _gemRange;
    engine::RefPtr<spine::SkeletonAnimation> _skeleton;
    // Two hits in one step break it once.
    bool _broken = false;
};
