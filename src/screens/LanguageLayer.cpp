/*
 * Builds the language picker and keeps its list, its marked item and the stored language in step.
 * init hangs the search field, list, not-found text and slider on one parent node and fills the
 * list from the language manager; after that, events drive everything. Typing rebuilds the list
 * through createListFilter, a click goes through choose, and the slider and the list move each
 * other, with _dragging deciding which of them leads. Both ways of filling the list call
 * removeAllItems first, so the remembered selection goes together with the items it belongs to.
 */
#include "src/screens/LanguageLayer.h"

#include "engine/platform/UserDefault.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "src/core/BroadcastEvent.h"
#include "src/core/LanguageManager.h"
#include "src/core/SoundUtils.h"
#include "src/progression/Commons.h"
#include "src/screens/SettingLayer.h"
#include "src/ui/BaseButton.h"
#include "src/ui/LayerManager.h"

namespace {

// An unselected item's name is drawn in the first colour and a selected one's in the second;
// showSelected swaps them. The small second line keeps the light colour in both states.
const engine::Color4B kNameColour(60, 38, 27, 255);
const engine::Color4B kLightColour(255, 255, 95, 255);
const engine::Color4B kNotFoundColour(80, 69, 51, 255);

// "Display name/Second name": the part before the first "/", and the part after it; a label
// without "/" is both.
std::string displayName(const std::string& label) {
    // The first "/" decides: "Deutsch/German" has it at index 7, so the seven characters before
    // it, "Deutsch", are returned.
    const std::size_t slash = label.find('/');
    return slash == std::string::npos ? label : label.substr(0, slash);
}
// Starts one past the slash: "Deutsch/German" gives "German". With two slashes the rest stays
// together, so "A/B/C" gives "B/C", and a label that ends in "/" gives an empty string.
std::string secondName(const std::string& label) {
    const std::size_t slash = label.find('/');
    return slash == std::string::npos ? label : label.substr(slash + 1);
}

// The type is tested before the map is read; an entry that is no map, or has no "key", gives an
// empty string.
std::string keyOf(const engine::Value& entry) {
    if (entry.getType() != engine::Value::Type::MAP) return {};
    auto key = entry.asValueMap().find("key");
    return key == entry.asValueMap().end() ? std::string() : key->second.asString();
}

// The text is centred inside an area of fixed width and the anchor is the middle, so a label
// placed at half the item's width stays centred whatever its length.
engine::ui::Text* makeLabel(const std::string& text, float size, float width, const engine::Color4B& colour) {
    engine::ui::Text* label = engine::ui::Text::create(text, LanguageLayer::kFont, size);
    if (!label) return nullptr;
    label->setTextAreaSize(engine::Size(width, 0.0f));
    label->setTextHorizontalAlignment(engine::TextHAlignment::CENTER);
    label->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    label->setTextColor(colour);
    return label;
}

}  // namespace

bool LanguageLayer::init() {
    // 1. A dark popup with the widgets of its description.
    if (!BaseLayer::init(200.0f)) return false;
    // A description without "parentNode" gets a plain node under the same name, so the add methods
    // below have a parent to work with in either case.
    engine::Node* parent = getChildByName("parentNode");
    if (!parent) {
        parent = engine::Node::create();
        addChild(parent, 0, "parentNode");
    }
    // 2. The search field and the list, filled with every language.
    addSearchField(parent);
    // The list has to exist before buildFullList runs, since that returns without adding items
    // when there is no list, and _languages has to be filled before it as well.
    addListView(parent);
    _languages = LanguageManager::getInstance()->getListLanguage();
    buildFullList();
    // 3. The not-found text and the slider; the slider follows the list every frame.
    addNotFoundLabel(parent);
    addSlider(parent);
    scheduleUpdate();
    return true;
}

void LanguageLayer::addSearchField(engine::Node* parent) {
    _searchField = engine::ui::TextField::create(LanguageManager::getInstance()->getString("search_text"), kFont, 20);
    if (!_searchField) return;
    _searchField->setName(kSearchFieldName);
    // Turned off so that the size set next holds, not one taken from the text.
    _searchField->ignoreContentAdaptWithSize(false);
    _searchField->setContentSize(engine::Size(369, 35));
    _searchField->setTextAreaSize(engine::Size(369, 25));
    if (engine::Label* label = _searchField->getLabel()) label->setLineHeight(label->getLineHeight() + 2.0f);
    _searchField->setTextHorizontalAlignment(engine::TextHAlignment::CENTER);
    _searchField->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    _searchField->setPosition(engine::Vec2(643, -142));
    _searchField->addEventListener(
        [this](engine::Ref* sender, engine::ui::TextField::EventType type) { createListFilter(sender, type); });
    parent->addChild(_searchField.get(), 0);
}

void LanguageLayer::addListView(engine::Node* parent) {
    // Creation may fail; later uses of _listView test it, so the screen then works without a list.
    _listView = engine::ui::ListView::create();
    if (!_listView) return;
    _listView->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
    _listView->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    _listView->ignoreContentAdaptWithSize(false);
    _listView->setContentSize(engine::Size(384, 389));
    _listView->setPosition(engine::Vec2(645, -360));
    _listView->setItemsMargin(3);
    _listView->setLeftPadding(0);
    _listView->setBounceEnabled(true);
    // The list's own scroll bar is made invisible because the slider beside it shows the position.
    _listView->setScrollBarOpacity(0);
    parent->addChild(_listView.get(), 0);
}

void LanguageLayer::addNotFoundLabel(engine::Node* parent) {
    _notFound = engine::ui::Text::create(LanguageManager::getInstance()->getString("not_found"), kFont, 24);
    if (!_notFound) return;
    _notFound->setTextColor(kNotFoundColour);
    _notFound->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    _notFound->setPosition(engine::Vec2(660, -250));
    // Hidden until a search finds nothing; showList then swaps it with the list and the slider.
    _notFound->setVisible(false);
    parent->addChild(_notFound.get(), 0);
}

void LanguageLayer::addSlider(engine::Node* parent) {
    _slider = engine::ui::Slider::create();
    if (!_slider) return;
    _slider->loadSlidBallTextureNormal(kSliderBallFrame, engine::ui::TextureResType::PLIST);
    _slider->setZoomScale(0.0f);
    _slider->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    _slider->ignoreContentAdaptWithSize(false);
    // The size is given as if the slider lay flat; after the quarter turn 341 is its height and 20
    // its width. The list, 384 wide around x 645, ends at 837, and the slider around x 850 covers
    // 840 to 860, just right of it.
    _slider->setContentSize(engine::Size(341, 20));
    _slider->setPosition(engine::Vec2(850, -360));
    // Turned a quarter about the screen's normal, so it runs from the top down beside the list.
    _slider->setRotation(90.0f);
    _slider->setEnabled(true);
    _slider->addEventListener([this](engine::Ref*, engine::ui::Slider::EventType type) { onSliderEvent(type); });
    parent->addChild(_slider.get(), 0);
}

// Ball down and ball up or cancel must stay paired through _dragging: if one of the two endings
// did not clear it, update would stop moving the slider with the list for good.
void LanguageLayer::onSliderEvent(engine::ui::Slider::EventType type) {
    switch (type) {
        case engine::ui::Slider::EventType::ON_PERCENTAGE_CHANGED:
            if (_listView && _slider) _listView->jumpToPercentVertical(static_cast<float>(_slider->getPercent()));
            break;
        case engine::ui::Slider::EventType::ON_SLIDEBALL_DOWN:
            _dragging = true;
            break;
        case engine::ui::Slider::EventType::ON_SLIDEBALL_UP:
        case engine::ui::Slider::EventType::ON_SLIDEBALL_CANCEL:
            _dragging = false;
            break;
    }
}

void LanguageLayer::update(float dt) {
    BaseLayer::update(dt);
    // While the ball is held the player leads; writing the list's position back now would pull the
    // ball away from the finger.
    if (_dragging || !_listView || !_slider) return;
    // At the very top the slider stays where it was: a list that bounced back must not snap it.
    const int percent = static_cast<int>(_listView->getScrolledPercentVertical());
    // The cast dropped the fraction: 57.8 sets the slider to 57, while 0.9 became 0 and is
    // skipped.
    if (percent >= 1) _slider->setPercent(percent);
}

bool LanguageLayer::onBackPressed() {
    if (!Commons::getEnableButton()) return false;
    // Popping may drop the last outside reference to this screen, so one is held here until the
    // method has returned.
    engine::RefPtr<LanguageLayer> self(this);
    SoundUtils::playSound(BaseButton::kDefaultClickSound);
    LayerManager* stack = LayerManager::getInstance();
    BaseLayer* top = stack->getTopLayer();
    // The pop removes whatever is on top, so the top screen's name is checked first; with another
    // screen above the picker nothing is closed, yet the press still counts as handled.
    if (top && top->getName() == kSceneName) stack->popLayer();
    return true;
}

// The inverse of the cut in choose: with the prefix "lang_" a stored "en" gives "lang_en". With
// nothing stored the result is the prefix alone.
std::string LanguageLayer::currentKey() {
    return LanguageManager::kLanguageKeyPrefix +
           engine::UserDefault::getInstance().getStringForKey(LanguageManager::kLanguageSetting, "");
}

BaseButton* LanguageLayer::creatItemLanguage(const std::string& key, bool selected) {
    BaseButton* button = BaseButton::create(kItemFrame, "", kSelectedItemFrame, engine::ui::TextureResType::PLIST);
    if (!button) return nullptr;
    const engine::Size size = button->getContentSize();
    // One label supplies both lines of the item; without a "/" the two lines read the same.
    const std::string label = LanguageManager::getInstance()->getcode(key);

    engine::ui::ImageView* tick = engine::ui::ImageView::create(kTickFrame, engine::ui::TextureResType::PLIST);
    // Without its picture the tick stays null, and that null travels on in the Selection;
    // showSelected tests each part separately for this reason.
    if (tick) {
        tick->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        tick->setPosition(engine::Vec2(355, 23));
        tick->setScale(0.35f);
        tick->setVisible(false);
        button->addChild(tick, 0, "tick");
    }

    engine::ui::Text* name = makeLabel(displayName(label), 23, 400, kNameColour);
    if (name) {
        name->setPosition(engine::Vec2(size.width * 0.5f, 25.5f));
        button->addChild(name, 0, "name");
    }
    if (engine::ui::Text* second = makeLabel(secondName(label), 10, 190, kLightColour)) {
        second->setPosition(engine::Vec2(size.width * 0.5f, 12));
        button->addChild(second, 0, "second");
    }

    // The parts belong to the button, which outlives its own click.
    button->addClickEventListener([this, key, button, tick, name](engine::Ref*) {
        // The listener keeps bare pointers, because counted references to the button inside its
        // own listener would keep it alive for ever. The Selection built here holds the parts
        // while choose runs.
        choose(key, Selection{button, tick, name});
    });
    // The former selection is overwritten without getting its normal look back, so callers empty
    // the list before they build a selected item.
    if (selected) {
        _selection = Selection{button, tick, name};
        showSelected(_selection, true);
    }
    return button;
}

void LanguageLayer::showSelected(const Selection& item, bool selected) {
    if (item.tick) item.tick->setVisible(selected);
    if (item.name) item.name->setTextColor(selected ? kLightColour : kNameColour);
    // Selected, the item cannot be chosen again and shows its chosen look.
    if (item.button) item.button->setEnabled(!selected);
}

// With en, de and fr in the list and de current, the items come out as de, en, fr.
void LanguageLayer::buildFullList() {
    removeAllItems();
    if (!_listView) return;
    const std::string current = currentKey();
    if (BaseButton* item = creatItemLanguage(current, true)) _listView->pushBackCustomItem(item);
    for (const engine::Value& entry : _languages) {
        const std::string key = keyOf(entry);
        // Already added above as the selected item; without this test it would appear twice.
        if (key == current) continue;
        if (BaseButton* item = creatItemLanguage(key, false)) _listView->pushBackCustomItem(item);
    }
}

void LanguageLayer::removeAllItems() {
    if (_listView) _listView->removeAllItems();
    // The selection holds counted references, so without this a removed button would live on and
    // still be returned by getSelectedItem.
    _selection = Selection();
}

void LanguageLayer::choose(const std::string& key, const Selection& clicked) {
    // 1. The language, stored and loaded.
    const std::size_t underscore = key.find('_');
    // Cutting at the first underscore keeps codes that contain one whole: "lang_pt_BR" becomes
    // "pt_BR". The language is set before the event below is posted, so whoever handles that event
    // already reads the new one.
    LanguageManager::getInstance()->setCurrent(underscore == std::string::npos ? key : key.substr(underscore + 1));
    // 2-4. The selection moves to the clicked item, which stays in its place.
    if (_selection.button && _selection.button != clicked.button) showSelected(_selection, false);
    // The old item had to be reset before this line, since nothing points to it afterwards.
    _selection = clicked;
    showSelected(_selection, true);
    // 5. The settings screen below follows.
    BroadcastEvent::getInstance()->postEvent(SettingLayer::kRefreshEvent, engine::Value::Null);
}

// Changes visibility only; the items and the selection stay as they are.
void LanguageLayer::showList(bool shown) {
    if (_listView) _listView->setVisible(shown);
    if (_slider) _slider->setVisible(shown);
    if (_notFound) _notFound->setVisible(!shown);
}

void LanguageLayer::createListFilter(engine::Ref*, engine::ui::TextField::EventType type) {
    if (!_searchField) return;
    // The keyboard coming or going changes nothing that is shown; typing and deleting do.
    const bool edited = type == engine::ui::TextField::EventType::INSERT_TEXT ||
                        type == engine::ui::TextField::EventType::DELETE_BACKWARD;
    // Undoes an earlier miss before the new search; if this one fails too, the list is hidden
    // again below.
    if (edited) showList(true);
    _searchField->setTextHorizontalAlignment(engine::TextHAlignment::CENTER);
    const std::string query = _searchField->getString();

    if (query.empty()) {
        // An emptied field brings back the full list, with the current language on top again.
        _languages = LanguageManager::getInstance()->getListLanguage();
        buildFullList();
        return;
    }
    const engine::ValueVector matches = LanguageManager::getInstance()->findLstLannguage(query);
    if (matches.empty()) {
        // The old items stay behind the not-found text.
        if (edited) showList(false);
        return;
    }
    removeAllItems();
    if (!_listView) return;
    const std::string current = currentKey();
    // Matches keep the order they were found in, and the current language is not moved to the
    // front. If it is not among them no item is selected, and the next choose has no old item to
    // reset.
    for (const engine::Value& entry : matches) {
        const std::string key = keyOf(entry);
        if (BaseButton* item = creatItemLanguage(key, key == current)) _listView->pushBackCustomItem(item);
    }
}
