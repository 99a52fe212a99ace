/*
 * Holds the rules of one offer: reading its configuration, restoring and saving the day's
 * progress, deciding whether it can be watched, and working out its reward. The caller passes in
 * the second of the day, so the same value governs both the check and the new cool-down.
 */
#include "src/shop/AdsItem.h"

#include <climits>
#include <cstdint>

#include "src/progression/ValueFields.h"

namespace {

// Adds in 64 bits and clamps, so INT_MAX + 1 gives INT_MAX.
int saturatedSum(int a, int b) {
    const std::int64_t sum = static_cast<std::int64_t>(a) + b;
    if (sum > INT_MAX) return INT_MAX;
    if (sum < INT_MIN) return INT_MIN;
    return static_cast<int>(sum);
}

}  // namespace

AdsItem AdsItem::fromConfig(const engine::Value& config) {
    AdsItem item;
    if (config.getType() != engine::Value::Type::MAP) return item;
    const ValueFields fields(config);
    if (const engine::Value* name = fields.find("name")) item.name = name->asString();
    if (const engine::Value* text = fields.find("text")) item.text = text->asString();
    item.quantity = fields.getInt("quantity");
    item.gold = fields.getInt("gold");
    item.goldAdd = fields.getInt("gold_add");
    item.gem = fields.getInt("gem");
    item.immortal = fields.getInt("immortal");
    item.checkpoint = fields.getInt("checkpoint");
    item.time = fields.getInt("time");
    item.limited = fields.getInt("limited");
    // With "limited" present and gold 50 this starts at 50; without the key it is 0 and
    // watchReward falls back to gold.
    item.currentGold = fields.has("limited") ? item.gold : 0;
    return item;
}

void AdsItem::applySaved(const engine::ValueMap& saved) {
    const ValueFields fields(saved);
    // Saved keys reuse configuration names with other meanings: "limited" holds the uses so far
    // and "time" the cool-down's end.
    uses = fields.getInt("limited");
    coolDownEnd = fields.getInt("time");
    value = fields.getInt("value");
    currentGold = fields.getInt("gold");
}

engine::ValueMap AdsItem::savedProgress() const {
    engine::ValueMap saved;
    saved["value"] = engine::Value(value);
    saved["time"] = engine::Value(coolDownEnd);
    saved["limited"] = engine::Value(uses);
    saved["gold"] = engine::Value(currentGold);
    return saved;
}

bool AdsItem::canWatch(int secondOfDay) const {
    // The end second itself is free: an end of 100 blocks second 99 but not 100.
    if (coolDownEnd > secondOfDay) return false;
    return limited < 1 || uses < limited;
}

int AdsItem::watchReward(bool& paysGold) const {
    paysGold = true;
    if (currentGold >= 1) return currentGold;
    if (gold >= 1) return gold;
    paysGold = false;
    return gem;
}

std::string AdsItem::iconFile() const {
    // "gold" is tested first, so a name holding both "gold" and "gem" gets a gold icon.
    if (name.find("gold") != std::string::npos) return isMilestone() ? "ic_gold2.png" : "ic_gold1.png";
    if (name.find("gem") != std::string::npos) return "ic_gem1.png";
    if (name.find("item") != std::string::npos) return "checkpoint-Immortal.png";
    return {};
}

void AdsItem::recordUse(int secondOfDay) {
    if (time >= 1) coolDownEnd = saturatedSum(secondOfDay, time);
    if (limited >= 1 && uses < limited) {
        uses += 1;
        currentGold = saturatedSum(currentGold, goldAdd);
    }
}
