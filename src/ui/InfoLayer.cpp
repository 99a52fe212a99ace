/*
 * Fills a popup with translated texts: create runs init, which looks up the pack's title and info
 * as language keys and writes them into named child nodes.
 */
#include "src/ui/InfoLayer.h"

#include "engine/nodes/Creation.h"
#include "src/core/LanguageManager.h"
#include "src/ui/WidgetText.h"

InfoLayer* InfoLayer::create(PackInfo pack) {
    return engine::createAutoreleasedWith<InfoLayer>([&](InfoLayer* layer) { return layer->init(pack); });
}

bool InfoLayer::init(const PackInfo& pack) {
    if (!BaseLayer::init(200.0f)) return false;
    engine::Node* parentNode = getChildByName("parentNode");
    // The popup still opens without this node, just with no texts set.
    if (!parentNode) return true;
    const LanguageManager* texts = LanguageManager::getInstance();
    WidgetText::setString(parentNode->getChildByName("title"), texts->getString(pack.title));
    WidgetText::setString(parentNode->getChildByName("txtMsg"), texts->getString(pack.info));
    WidgetText::setString(parentNode->getChildByName("txtCount"), texts->getString(kCountText));
    return true;
}
