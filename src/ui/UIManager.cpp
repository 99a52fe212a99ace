/*
 * Reads the scenes file into element descriptions and builds nodes from them whenever a screen
 * asks. load hands each named entry to readScene, which makes one typed element per item and calls
 * layOut to fix the final positions; loadScene later only copies those stored values onto new
 * nodes. A change of window size after load therefore does not reach the positions until unload
 * and load run again. _scenes is the one state shared by these steps.
 */
#include "src/ui/UIManager.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/director/View.h"
#include "engine/input/EventDispatcher.h"
#include "engine/nodes/Node.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/JsonReader.h"
#include "src/core/Utils.h"
#include "src/services/NativeAdManager.h"

namespace {
// Built while the library loads, as every service is.
UIManager* const builtAtLoad = UIManager::getInstance();

// Becomes the policy of scenes that name none. Without a view it falls back to UNKNOWN.
std::int32_t currentPolicy() {
    const engine::View* view = engine::Director::getInstance()->getOpenGLView();
    return static_cast<std::int32_t>(view ? view->getResolutionPolicy() : engine::ResolutionPolicy::UNKNOWN);
}
}  // namespace

UIManager::~UIManager() {
    unload();
}

void UIManager::load() {
    // The early returns below leave _scenes empty, so a later call tries the file again.
    if (!_scenes.empty()) return;
    const engine::FileUtils& files = engine::FileUtils::getInstance();
    if (!files.isFileExist(kScenesFile)) return;
    // A damaged file leaves every screen without its widgets, so it is said at once.
    rapidjson::Document document;
    std::string error;
    if (!engine::json::parse(files.getStringFromFile(kScenesFile), document, &error)) {
        engine::log::unreadableFile(kScenesFile, error);
        return;
    }
    if (!document.IsArray()) {
        engine::log::unreadableFile(kScenesFile, "its top level is not an array of scenes");
        return;
    }
    const std::int32_t policy = currentPolicy();
    for (const rapidjson::Value& item : document.GetArray()) {
        // readScene calls GetString on the name without checking it, so the test has to happen
        // here. A bad entry is skipped and the others still load.
        if (!item.IsObject() || !item.HasMember("name") || !item["name"].IsString()) continue;
        _scenes.push_back(readScene(item, policy));
    }
}

UIScene UIManager::readScene(const rapidjson::Value& object, std::int32_t defaultPolicy) {
    UIScene scene;
    scene.name = object["name"].GetString();
    scene.plistName = Utils::getString(object, "plistName", "");
    scene.policy = Utils::getInt(object, "policy", defaultPolicy);
    auto elements = object.FindMember("elements");
    if (elements != object.MemberEnd() && elements->value.IsArray()) {
        for (const rapidjson::Value& item : elements->value.GetArray()) {
            if (!item.IsObject()) continue;
            // A "type" that is not an integer is malformed: the element is left out like an
            // unknown type.
            auto type = item.FindMember("type");
            if (type != item.MemberEnd() && !type->value.IsInt()) continue;
            std::shared_ptr<UIElement> element =
                makeElement(type == item.MemberEnd() ? 0 : type->value.GetInt());
            if (!element) continue;
            element->load(item);
            scene.elements.push_back(std::move(element));
        }
    }
    // Runs after the whole list is read, because a parent or follow target may stand later in the
    // file than the element naming it.
    layOut(scene);
    return scene;
}

std::shared_ptr<UIElement> UIManager::makeElement(std::int32_t type) {
    switch (type) {
        case 0:
            return std::make_shared<UIEImage>();
        case 1:
            return std::make_shared<UIEButton>();
        case 2:
            return std::make_shared<UIEText>();
        case 3:
            return std::make_shared<UIENativeAd>();
        default:
            return nullptr;
    }
}

// The three passes depend on their order: inherited tokens must be in place before an element
// moves, and targets must have moved before followers copy their shift.
void UIManager::layOut(UIScene& scene) {
    // 1. Parents hand their "gravity" to the elements placed under them.
    for (const auto& parent : scene.elements) {
        if (parent->gravity.empty()) continue;
        for (const auto& child : scene.elements) {
            if (child->parentName == parent->name) child->addParentLayoutGravity(*parent);
        }
    }
    // 2. Every element moves by its own gravity.
    for (const auto& element : scene.elements) element->applyLayoutGravity();
    // 3. A follower takes its target's shift, but only between siblings: a shift means nothing in
    //    another parent's space.
    for (const auto& follower : scene.elements) {
        if (follower->followNode.empty()) continue;
        for (const auto& target : scene.elements) {
            if (target->name != follower->followNode) continue;
            if (target->parentName == follower->parentName) follower->applyFollowElement(*target);
            // Ends the search at the first element of that name even when it is no sibling, so a
            // later duplicate is not tried.
            break;
        }
    }
}

void UIManager::unload() {
    _scenes.clear();
}

// The pointer leads into _scenes and must not be kept across unload.
const UIScene* UIManager::findScene(const std::string& name) const {
    for (const UIScene& scene : _scenes) {
        if (scene.name == name) return &scene;
    }
    return nullptr;
}

// Builds in file order, so a parent has to stand before its children for them to be put under its
// own node.
void UIManager::loadScene(const std::string& sceneName, engine::Node* root) {
    if (!root) return;
    const UIScene* scene = findScene(sceneName);
    if (!scene) return;
    for (const auto& element : scene->elements) {
        engine::Node* node = element->getNode();
        if (!node) continue;
        // 1. Placement.
        node->setAnchorPoint(element->anchor);
        node->setPosition(element->pos);
        // Flipping is a negative scale: 0.5 with flipX becomes -0.5.
        node->setScaleX(element->flipX ? -element->scaleX : element->scaleX);
        node->setScaleY(element->flipY ? -element->scaleY : element->scaleY);
        node->setColor(element->color);
        // 2. Into the screen, or under the node its parent name gives.
        engine::Node* container = containerFor(*element, root);
        // Positions are measured from the bottom of the design area, while a container hangs at
        // its top. A y of 700 becomes -20, which a container at 720 brings back to 700.
        if (container != root) node->setPositionY(node->getPositionY() - kContainerY);
        // The name given here is what containerFor searches for when a later element names this
        // one as its parent.
        container->addChild(node, element->zorder, element->name);
        // 3. Native-ad placeholders are announced once they are in the screen.
        if (auto* nativeAd = dynamic_cast<const UIENativeAd*>(element.get())) {
            announceNativeAd(sceneName, node, nativeAd->needUpdate);
        }
    }
}

engine::Node* UIManager::containerFor(const UIElement& element, engine::Node* root) {
    if (element.parentName.empty()) return root;
    if (engine::Node* found = root->findChildByName(element.parentName)) return found;
    engine::Node* container = engine::Node::create();
    container->setPosition(0.0f, kContainerY);
    // Named after the absent parent, so the next element with that parent finds this container
    // instead of making another. Its z-order is that of the first element that needed it.
    root->addChild(container, element.zorder, element.parentName);
    return container;
}

void UIManager::announceNativeAd(const std::string& sceneName, engine::Node* placeholder, bool needUpdate) {
    // The record is a local, so the pointer given to listeners is valid only until this method
    // returns; they must copy what they keep.
    NativeAdPlaceholder record{sceneName, placeholder, needUpdate};
    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(
        NativeAdManager::kPlaceholderEvent, &record);
}
