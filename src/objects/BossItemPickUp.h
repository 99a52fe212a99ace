#pragma once

#include "engine/base/RefPtr.h"
#include "objects/ObjectComponent.h"
#include "progression/SkinManager.h"
#include "spine/SkeletonAnimation.h"
#include "world/ObjectManager.h"

// The weapon or mask a boss drops at its first defeat when the hero does not own it yet. Touching
// it equips the item (the boss granted the pack when it dropped it), clears the recovery key that
// would equip it at the next launch, marks the item received and posts "recei_weapon", which
// settles the weapon reward of the boss stage. Without a hero known to the enemies it still posts
// and marks, but neither equips nor clears the key (the next launch equips it).
//
// One family: each member names its skeleton, item and keys.
class BossItemPickUp : public ObjectComponent {
public:
    struct Item {
        const char* skeleton;
        SkinType slot;
        const char* name;
        const char* recoveryKey;
        const char* receivedFlag;
    };

    static constexpr const char* kSound = "sfx_godpoint";
    static constexpr float kBodyRaise = 40.0f;

    void lazyInit() override;
    void onBeginContact(b2Fixture* other, b2Contact* contact) override;

    virtual void initAnimation();
    virtual void collectItem();
    virtual const Item& item() const = 0;

    bool isCollected() const { return _collected; }
    spine::SkeletonAnimation* getSkeleton() const { return _skeleton.get(); }

protected:
    engine::RefPtr<spine::SkeletonAnimation> _skeleton;
    bool _collected = false;
};

// The fox boss's shuriken.
class ItemManji : public BossItemPickUp {
public:
    static constexpr ObjectType kType = 1001;
    static constexpr Item kItem{"item_manji_shuriken", SkinType::WEAPON, "skin_shuriken_3", "weapon_drop_boss",
                                "manji_received"};
    ENGINE_CREATE_FUNC(ItemManji)
    ItemManji();
    const Item& item() const override { return kItem; }
};

// The samurai boss's throwing shuriken.
class ItemBasicShuriken : public BossItemPickUp {
public:
    static constexpr ObjectType kType = 1002;
    static constexpr Item kItem{"item_basic_throwing_shuriken", SkinType::WEAPON, "skin_shuriken_1",
                                "weapon_drop_boss", "basic_shuriken_received"};
    ENGINE_CREATE_FUNC(ItemBasicShuriken)
    const Item& item() const override { return kItem; }
};

// The soul-hook boss's kunai.
class ItemBasicKunai : public BossItemPickUp {
public:
    static constexpr ObjectType kType = 1003;
    static constexpr Item kItem{"item_basic_kunai", SkinType::WEAPON, "skin_shuriken_2", "weapon_drop_boss",
                                "basic_kunai_received"};
    ENGINE_CREATE_FUNC(ItemBasicKunai)
    const Item& item() const override { return kItem; }
};

// Ransu's mask.
class ItemRansuMask : public BossItemPickUp {
public:
    static constexpr ObjectType kType = 1004;
    static constexpr Item kItem{"item_ransu", SkinType::MASK, "ransu_mask", "mask_drop_boss", "ransu_received"};
    ENGINE_CREATE_FUNC(ItemRansuMask)
    const Item& item() const override { return kItem; }
};
