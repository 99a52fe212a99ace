/*
 * Turns the loosely typed properties of one enemy into the typed fields its sibling components
 * read. initConfig does all the reading; lists go through numbersOf first, so that drawFromRange
 * meets either whole numbers or an empty list, and answers the empty one with 0.
 */
#include "enemies/EnemyConfig.h"

#include <algorithm>

#include "core/Utils.h"
#include "engine/platform/RandomEngine.h"

EnemyConfig::EnemyConfig() { hitInfo.criticalMultiplier = 1.0f; }

int EnemyConfig::drawFromRange(const std::vector<int>& range) {
    if (range.size() != 2) return 0;
    // A range written high first is the same range.
    return engine::RandomEngine::getInstance().randomInt(std::min(range[0], range[1]), std::max(range[0], range[1]));
}

std::vector<int> EnemyConfig::numbersOf(const engine::Value& list) {
    std::vector<int> numbers;
    if (list.getType() != engine::Value::Type::VECTOR) return numbers;
    for (const engine::Value& entry : list.asValueVector()) {
        const engine::Value::Type type = entry.getType();
        if (type != engine::Value::Type::INTEGER && type != engine::Value::Type::FLOAT &&
            type != engine::Value::Type::DOUBLE) {
            // One bad entry discards the whole list. Skipping it would let 10, "x", 30 pass as the
            // range 10 to 30.
            return {};
        }
        numbers.push_back(entry.asInt());
    }
    return numbers;
}

void EnemyConfig::initConfig() {
    bodySize = getSize("body_box");
    moveSpeed = getFloat("move_speed", 0.0f);
    animMoveSpeed = getFloat("anim_move_speed", 0.0f);
    animChargeSpeed = getFloat("anim_charge_speed", 0.0f);
    chargeSpeed = getFloat("charge_speed", 0.0f);
    chargeTime = getFloat("charge_time", 0.0f);
    animation = getString("animation", "");
    delayAttack = getFloat("delay_attack", 0.0f);
    hp = getInt("hp", 0);
    movePath = numbersOf(getValue("move_path"));
    // A single number is not a range: 5 alone drops nothing, a fixed amount has to be written as
    // 5, 5.
    goldDrop = drawFromRange(numbersOf(getValue("gold_drop")));
    gemDrop = drawFromRange(numbersOf(getValue("gem_drop")));
    attackRect = engine::Rect::ZERO;
    visionRect = engine::Rect::ZERO;
    Utils::getRectFromString(attackRect, getString("attack_box", ""));
    Utils::getRectFromString(visionRect, getString("vision_box", ""));

    hitInfo = HitInfo();
    hitInfo.damage = 1;
    hitInfo.hitType = HitType::EnemyAttack;
    hitInfo.criticalMultiplier = 1.0f;
}
