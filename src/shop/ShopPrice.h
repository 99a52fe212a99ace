#pragma once

#include <string>

class BaseButton;

// The currency a shop price is paid in, and the wallet side of paying it. Shared by the menu shop
// and the item shop inside a stage, whose price buttons look and pay alike.
enum class ShopCurrency { NONE, GOLD, GEM };

class ShopPrice {
public:
    ShopPrice() = delete;

    static constexpr const char* kGoldIcon = "ic_gold";
    static constexpr const char* kGemIcon = "ic_diamond";
    static constexpr const char* kIconName = "icon";

    // Price type 0 is gold, 1 gems; any other type has no currency.
    static ShopCurrency currencyOfType(int priceType);

    // What the wallet holds of the currency (0 for none).
    static int walletAmount(ShopCurrency currency);
    // A price is affordable when it is not above the wallet.
    static bool isAffordable(float price, ShopCurrency currency);
    // Spends the price truncated to a whole amount: the remaining count, or -1 when the wallet
    // refuses (short, or a price that is negative or no number at all).
    static int spend(float price, ShopCurrency currency);

    // The price written without trailing zeros, its whole part grouped with commas: "3,000",
    // "250.7", "1,500.5".
    static std::string priceText(float price);

    // The price on a button: its icon (a nine-slice frame named "icon" over the title), the
    // title, and the title red when the wallet holds less than the price. The title is moved
    // left to make room for the icon.
    static void showPrice(BaseButton* button, float price, ShopCurrency currency);
    // The title red while the wallet holds less than the price; otherwise left as it is.
    static void markUnaffordable(BaseButton* button, float price, ShopCurrency currency);
};
