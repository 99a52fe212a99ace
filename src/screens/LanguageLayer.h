#pragma once

#include <string>

#include "engine/base/RefPtr.h"
#include "engine/base/Value.h"
#include "engine/nodes/Creation.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "src/ui/BaseButton.h"
#include "src/ui/BaseLayer.h"

// The language picker, pushed by the settings screen: the game's languages in a list with the
// current one selected, a search field that keeps the languages whose display name begins with
// what is typed, a vertical slider that follows and drives the list's scrolling, and a not-found
// text. A choice is applied and stored at once through the localisation service, and the settings
// screen below is told to refresh its texts ("refreshSetting"); the list stays as it is.
//
// The entries come from `LanguageManager::getListLanguage`: "key" ("lang_" + code) and "value"
// ("Display name/Second name").
class LanguageLayer : public BaseLayer {
public:
    static constexpr const char* kSceneName = "Language";
    static constexpr const char* kSearchFieldName = "search_text";
    static constexpr const char* kItemFrame = "bar_language";
    static constexpr const char* kSelectedItemFrame = "bar_language_choose";
    static constexpr const char* kTickFrame = "ic_tick";
    static constexpr const char* kSliderBallFrame = "scroll";
    static constexpr const char* kFont = "arial-bold.ttf";

    static LanguageLayer* create() { return engine::createAutoreleased<LanguageLayer>(); }

    using BaseLayer::init;
    bool init() override;
    // The screen base's work, then the slider follows the list (from 1 % on) unless it is held.
    void update(float dt) override;
    // During the click lock nothing; otherwise the click sound and the popup closes.
    bool onBackPressed() override;

    // The list item of the entry with that key (a key no entry has shows as itself); selected, it
    // shows the tick, cannot be pressed and becomes the remembered selection. Null when the
    // item's frame is missing.
    BaseButton* creatItemLanguage(const std::string& key, bool selected);
    // The search field's events: filters the list by the field's text.
    void createListFilter(engine::Ref* sender, engine::ui::TextField::EventType type);

    std::string getSceneName() const override { return kSceneName; }
    bool isPopup() const override { return true; }
    bool isBannerEnabled() const override { return false; }

    engine::ui::ListView* getListView() const { return _listView.get(); }
    engine::ui::Slider* getSlider() const { return _slider.get(); }
    engine::ui::TextField* getSearchField() const { return _searchField.get(); }
    engine::ui::Text* getNotFoundLabel() const { return _notFound.get(); }
    // The button of the item shown as selected; null when none is.
    BaseButton* getSelectedItem() const { return _selection.button.get(); }

    LanguageLayer() = default;
    ~LanguageLayer() override = default;

private:
    // The item shown as selected. Held, not borrowed, and forgotten whenever the items go: it
    // must never point at a removed item.
    struct Selection {
        engine::RefPtr<BaseButton> button;
        engine::RefPtr<engine::ui::ImageView> tick;
        engine::RefPtr<engine::ui::Text> name;
    };

    void addSearchField(engine::Node* parent);
    void addListView(engine::Node* parent);
    void addNotFoundLabel(engine::Node* parent);
    void addSlider(engine::Node* parent);
    void onSliderEvent(engine::ui::Slider::EventType type);

    // The stored language code, and its key.
    static std::string currentKey();
    // The current language first and selected, then every other entry in list order.
    void buildFullList();
    void removeAllItems();
    void choose(const std::string& key, const Selection& clicked);
    static void showSelected(const Selection& item, bool selected);
    void showList(bool shown);

    engine::ValueVector _languages;
    engine::RefPtr<engine::ui::ListView> _listView;
    engine::RefPtr<engine::ui::Slider> _slider;
    engine::RefPtr<engine::ui::TextField> _searchField;
    engine::RefPtr<engine::ui::Text> _notFound;
    bool _dragging = false;
    Selection _selection;
};
