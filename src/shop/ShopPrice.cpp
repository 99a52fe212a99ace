#include "src/shop/ShopPrice.h"

#include <charconv>

#include "engine/base/Color.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Scale9Sprite.h"
#include "src/progression/Commons.h"
#include "src/ui/BaseButton.h"

namespace {

// Where the icon goes beside the title, and how much the title makes room for it.
struct IconPlacement {
    const char* frame;
    float scale;
    engine::Vec2 titleShift;
    float iconLift;
};

IconPlacement placementOf(ShopCurrency currency) {
    if (currency == ShopCurrency::GOLD) return {ShopPrice::kGoldIcon, 0.7f, engine::Vec2(-25.0f, 5.0f), 0.0f};
    return {ShopPrice::kGemIcon, 0.5f, engine::Vec2(-20.0f, 5.0f), -2.0f};
}

constexpr float kIconGap = 25.0f;

}  // namespace

ShopCurrency ShopPrice::currencyOfType(int priceType) {
    switch (priceType) {
        case 0:
            return ShopCurrency::GOLD;
        case 1:
            return ShopCurrency::GEM;
        default:
            return ShopCurrency::NONE;
    }
}

int ShopPrice::walletAmount(ShopCurrency currency) {
    switch (currency) {
        case ShopCurrency::GOLD:
            return Commons::getCurrentGold();
        case ShopCurrency::GEM:
            return Commons::getCurrentGem();
        case ShopCurrency::NONE:
            break;
    }
    return 0;
}

bool ShopPrice::isAffordable(float price, ShopCurrency currency) {
    // In double: a float holds a large wallet only approximately.
    return currency != ShopCurrency::NONE && double(price) <= double(walletAmount(currency));
}

int ShopPrice::spend(float price, ShopCurrency currency) {
    // A negative price would otherwise truncate to a free purchase (-0.5 to 0), and one past the
    // wallet's range cannot be converted at all; no wallet can pay either.
    if (!(price >= 0.0f) || double(price) > double(Commons::kMaxCount)) return -1;
    const int amount = static_cast<int>(price);
    switch (currency) {
        case ShopCurrency::GOLD:
            return Commons::useGold(amount);
        case ShopCurrency::GEM:
            return Commons::useGem(amount);
        case ShopCurrency::NONE:
            break;
    }
    return -1;
}

std::string ShopPrice::priceText(float price) {
    // The shortest text that reads back as the same price, never in exponent form.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, price, std::chars_format::fixed);
    std::string text = result.ec == std::errc() ? std::string(buffer, result.ptr) : std::string("0");
    return Commons::convertString(text);
}

void ShopPrice::showPrice(BaseButton* button, float price, ShopCurrency currency) {
    if (!button || currency == ShopCurrency::NONE) return;
    button->setTitleText(priceText(price));
    markUnaffordable(button, price, currency);
    engine::Label* title = button->getTitleRenderer();
    if (!title) return;
    const IconPlacement placement = placementOf(currency);
    title->setPosition(title->getPosition() + placement.titleShift);
    engine::Scale9Sprite* icon = engine::Scale9Sprite::createWithSpriteFrameName(placement.frame);
    if (!icon) return;
    icon->setScale(placement.scale);
    icon->setPosition(title->getPositionX() + title->getContentSize().width / 2.0f + kIconGap,
                      title->getPositionY() + placement.iconLift);
    button->addChild(icon, 0, kIconName);
}

void ShopPrice::markUnaffordable(BaseButton* button, float price, ShopCurrency currency) {
    if (button && !isAffordable(price, currency)) button->setTitleColor(engine::Color3B::RED);
}
