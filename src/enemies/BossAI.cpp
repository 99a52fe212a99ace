/*
 * Gives the bosses' own code its shared steps: reading configured lists, testing boxes against the
 * hero, running cooldowns down, rolling hits and driving a second attack box. The list readers are
 * static and keep no state: readEntries turns a list into maps, and the typed getters, all built
 * on valueOf, take single values out of them. The fight steps work on what the enemy brain holds,
 * such as the owner node, the state table and the hero's physics. A second attack box is attached
 * switched off, is shaped only while it is active, and loses its shapes when switched off.
 */
#include "enemies/BossAI.h"

#include <algorithm>
#include <cmath>

#include "core/BroadcastEvent.h"
#include "core/Utils.h"
#include "engine/platform/RandomEngine.h"
#include "enemies/EnemyAnimation.h"
#include "enemies/EnemyAttackBoxPhysics.h"
#include "enemies/EnemyState.h"
#include "objects/PlayerPhysics.h"

BossAI::BossAI() {
    // The lambda keeps a bare pointer to this boss. It is registered with the boss as its tag, and
    // the destructor removes it by that tag, so no event can reach a destroyed boss.
    BroadcastEvent::getInstance()->addListener(
        "player_end_anim_die", [this](const std::string&, const engine::Value&) { onPlayerEndAnimDie(); }, this);
}

BossAI::~BossAI() { BroadcastEvent::getInstance()->removeListener(this); }

void BossAI::onPlayerEndAnimDie() {}

// ---- configured lists

std::vector<engine::ValueMap> BossAI::readEntries(const engine::Value& list, const std::vector<std::string>& carried) {
    std::vector<engine::ValueMap> entries;
    if (list.getType() != engine::Value::Type::VECTOR) return entries;
    engine::ValueMap previous;
    for (const engine::Value& value : list.asValueVector()) {
        engine::ValueMap entry =
            value.getType() == engine::Value::Type::MAP ? value.asValueMap() : engine::ValueMap();
        for (const std::string& key : carried) {
            if (entry.count(key)) continue;
            auto earlier = previous.find(key);
            if (earlier != previous.end()) entry[key] = earlier->second;
        }
        // The filled entry is kept, not the raw one, so a value crosses several gaps: with "a"
        // carried, {a: 5}, {}, {} all end with a = 5. The copy must come before the move below,
        // which empties the entry.
        previous = entry;
        entries.push_back(std::move(entry));
    }
    return entries;
}

// The reference points into the entry or at the shared Null, so it must not be used after the
// entry is gone.
const engine::Value& BossAI::valueOf(const engine::ValueMap& entry, const std::string& key) {
    auto found = entry.find(key);
    return found == entry.end() ? engine::Value::Null : found->second;
}

// A key that is present with a null value takes the fallback too, as in the other typed getters.
int BossAI::intOf(const engine::ValueMap& entry, const std::string& key, int fallback) {
    const engine::Value& value = valueOf(entry, key);
    return value.isNull() ? fallback : value.asInt();
}

float BossAI::floatOf(const engine::ValueMap& entry, const std::string& key, float fallback) {
    const engine::Value& value = valueOf(entry, key);
    return value.isNull() ? fallback : value.asFloat();
}

bool BossAI::boolOf(const engine::ValueMap& entry, const std::string& key, bool fallback) {
    const engine::Value& value = valueOf(entry, key);
    return value.isNull() ? fallback : value.asBool();
}

std::string BossAI::stringOf(const engine::ValueMap& entry, const std::string& key) {
    const engine::Value& value = valueOf(entry, key);
    return value.isNull() ? std::string() : value.asString();
}

engine::Rect BossAI::rectOf(const engine::ValueMap& entry, const std::string& key) {
    engine::Rect rect;
    Utils::getRectFromString(rect, stringOf(entry, key));
    return rect;
}

// The edges themselves count as inside: on a stage 800 wide, x = 800 is inside and 801 is outside.
// A null node is never outside, and the bottom edge is tested even without a stage.
bool BossAI::outsideMap(const engine::Node* node) {
    if (!node) return false;
    const engine::Vec2 p = node->getPosition();
    if (p.y < 0.0f) return true;
    const engine::Node* map = node->getParent();
    const engine::Node* stage = map ? map->getParent() : nullptr;
    if (!stage) return false;
    const engine::Size size = stage->getContentSize();
    if (size.width <= 0.0f || size.height <= 0.0f) return false;
    return p.x < 0.0f || p.x > size.width || p.y > size.height;
}

// ---- the fight's small steps

bool BossAI::reachesHero(const engine::Rect& box) const {
    if (!_targetPhysics) return false;
    return rectInParent(box).intersectsRect(_targetPhysics->bodyRectInParent);
}

void BossAI::returnToStart() {
    if (!_owner) return;
    _owner->setPosition(_startPosition);
    updatePhysicsTransform(engine::Vec2::ZERO);
}

void BossAI::countDown(std::vector<float>& cooldowns, float& wait, float dt) {
    for (float& cooldown : cooldowns) {
        if (cooldown > 0.0f) cooldown -= dt;
    }
    // A wait of kWaitUntilHit does not shrink here: floats just below it are 128 apart, so taking
    // off a fraction of a second rounds back to the same value.
    if (wait > 0.0f) wait -= dt;
}

void BossAI::setAttackAnimation(const std::string& name) {
    if (!_state) return;
    // The record is copied, changed and written back whole, so the attack state keeps its other
    // settings.
    StateInfo info = _state->getStateInfo(State::Attack);
    info.animationName = name;
    _state->setStateInfo(State::Attack, info);
}

std::string BossAI::attackAnimation() const { return _state ? _state->getAnimationName(State::Attack) : std::string(); }

engine::Vec2 BossAI::heroPosition() const {
    if (_targetPhysics) return _targetPhysics->getPosition();
    return _owner ? _owner->getPosition() : engine::Vec2::ZERO;
}

// ---- hits

bool BossAI::rolls(float chance) {
    // A chance of 30 succeeds on draws 0 to 29, 30 in 100; 100 always succeeds and 0 never does.
    return chance > static_cast<float>(engine::RandomEngine::getInstance().randomInt(0, 99));
}

int BossAI::rollDamageAndSlow(const HitInfo& hit) {
    int damage = hit.damage;
    if (hit.criticalChance > 0.0f && rolls(hit.criticalChance)) {
        const double raised = std::trunc(static_cast<double>(hit.criticalMultiplier) * static_cast<double>(damage));
        // The product is cut toward zero, so 15 damage at 1.5 gives 22. It is clamped before the
        // cast because converting a double outside the int range is undefined; a result that is
        // not finite counts as 0.
        damage = std::isfinite(raised) ? static_cast<int>(std::clamp(raised, -2147483648.0, 2147483647.0)) : 0;
    }
    if (hit.slowChance > 0.0f && rolls(hit.slowChance)) slowInTime(hit.slowAmount, 1.0f);
    return damage;
}

float BossAI::hitEffectHeight(const engine::Vec2& contactPoint) {
    if (contactPoint == engine::Vec2::ZERO || !_owner) return getBodyEnemy().height / 2.0f;
    return contactPoint.y - _owner->getPositionY();
}

// ---- the second attack box

EnemyAttackBoxPhysics2* BossAI::attachSecondAttackBox(const HitInfo& hit) {
    auto* box = attachComponent<EnemyAttackBoxPhysics2>(_owner, EnemyAttackBoxPhysics2::kName);
    if (!box) box = getComponent<EnemyAttackBoxPhysics2>(EnemyAttackBoxPhysics2::kName);
    if (!box) return nullptr;
    box->initComponent();
    box->setHitInfo(hit);
    box->setActive(false);
    return box;
}

bool BossAI::shapeSecondAttackBox(EnemyAttackBoxPhysics2* box, bool anyPolygon) {
    if (!box || !box->isActive() || !_animation) return false;
    const std::vector<engine::Vec2>& points =
        box->readSlotOutline(_animation->getSlotAttackBox2(), getFaceDirection() ? 1 : -1);
    // A single Box2D polygon takes 3 to 8 vertices by default, hence the narrower test. An outline
    // that fails it never reaches updateAttackBox.
    const bool usable = anyPolygon ? !points.empty() : points.size() >= 3 && points.size() <= 8;
    if (!usable) return false;
    box->updateAttackBox(points, engine::Vec2::ZERO);
    return true;
}

void BossAI::switchOffBox(PhysicsComponent* box) {
    if (!box) return;
    // The shapes go as well, so switching the box on again needs a fresh outline before it can
    // touch anything.
    box->removeAllShape();
    box->setActive(false);
}
