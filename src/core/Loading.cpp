#include "src/core/Loading.h"

#include <algorithm>
#include <cstdio>

#include "engine/base/RefPtr.h"
#include "engine/director/Director.h"
#include "engine/director/TaskPool.h"
#include "engine/nodes/Creation.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/TextureCache.h"
#include "src/core/JSONParser.h"
#include "src/core/SoundUtils.h"
#include "src/core/SpineManager.h"
#include "src/core/Utils.h"
#include "src/progression/StageManager.h"
#include "src/scene/TutorialManager.h"

namespace {

constexpr float kMapEnd = 0.3f;
constexpr float kTexturesEnd = 0.6f;
constexpr float kSoundsEnd = 0.8f;
constexpr float kSkeletonsEnd = 1.0f;
// The map timer stops short of the map's end; the margin keeps float sums from slipping past it.
constexpr float kTimerMargin = 1e-4f;
constexpr const char* kTutorialImage = "tutorial";
constexpr const char* kTutorialSheet = "tutorial.plist";
// Zone sheets exist for the background indices below this.
constexpr int kZoneSheetCount = 4;

std::vector<std::string> stringsOf(const engine::ValueMap& group, const char* member) {
    std::vector<std::string> names;
    auto found = group.find(member);
    if (found == group.end() || found->second.getType() != engine::Value::Type::VECTOR) return names;
    for (const engine::Value& entry : found->second.asValueVector()) {
        if (entry.getType() == engine::Value::Type::STRING) names.push_back(entry.asString());
    }
    return names;
}

std::string completedImageName(std::string name) {
    Utils::getFileName(name);
    return name;
}

// One group of the file into its four lists.
void loadResourceGroup(const engine::Value& value, Loading::ResourceGroup& group) {
    if (value.getType() != engine::Value::Type::MAP) return;
    const engine::ValueMap& object = value.asValueMap();
    // Images are completed with their file extension, and kept even when no file was found.
    for (const std::string& image : stringsOf(object, "images"))
        group.images.push_back(completedImageName(image));
    // A sheet brings its texture, listed once.
    for (const std::string& sheet : stringsOf(object, "plists")) {
        group.plists.push_back(sheet + ".plist");
        const std::string texture = completedImageName(sheet);
        if (std::find(group.images.begin(), group.images.end(), texture) == group.images.end()) {
            group.images.push_back(texture);
        }
    }
    for (const std::string& sound : stringsOf(object, "sounds")) group.sounds.push_back(sound);
    for (const std::string& spine : stringsOf(object, "spines")) group.spines.push_back(spine);
}

void append(std::vector<std::string>& to, const std::vector<std::string>& from) {
    to.insert(to.end(), from.begin(), from.end());
}

engine::TaskPool* taskPool() {
    return engine::Director::getInstance()->getTaskPool();
}

}  // namespace

struct Loading::ResourceLists {
    bool loaded = false;
    ResourceGroup common;
    ResourceGroup menu;
    ResourceGroup game;
};

Loading::ResourceLists& Loading::resourceLists() {
    static ResourceLists lists;
    return lists;
}

const Loading::ResourceGroup& Loading::commonResources() {
    return resourceLists().common;
}
const Loading::ResourceGroup& Loading::menuResources() {
    return resourceLists().menu;
}
const Loading::ResourceGroup& Loading::gameResources() {
    return resourceLists().game;
}

void Loading::forgetResourceListsForTesting() {
    resourceLists() = ResourceLists();
}

void Loading::readResourceLists() {
    ResourceLists& lists = resourceLists();
    // 1. The file; a missing or invalid one gives empty lists.
    const engine::Value file = JSONParser::valueFromFile(kResourcesFile, engine::Value::Type::MAP);
    static const engine::ValueMap noGroups;
    const engine::ValueMap& groups =
        file.getType() == engine::Value::Type::MAP ? file.asValueMap() : noGroups;
    auto member = [&groups](const char* name) {
        auto found = groups.find(name);
        return found == groups.end() ? engine::Value() : found->second;
    };
    // 2. The three groups.
    loadResourceGroup(member("common"), lists.common);
    loadResourceGroup(member("menu"), lists.menu);
    loadResourceGroup(member("game"), lists.game);
    // 3. The common entries serve both parts of the game; its skeletons are never loaded.
    for (ResourceGroup* group : {&lists.menu, &lists.game}) {
        append(group->images, lists.common.images);
        append(group->plists, lists.common.plists);
        append(group->sounds, lists.common.sounds);
    }
    lists.loaded = true;
}

Loading* Loading::create(LoadingType type, std::function<void()> completion) {
    Loading* loading = engine::createAutoreleased<Loading>();
    if (!loading) return nullptr;
    loading->_type = type;
    loading->_completion = std::move(completion);
    return loading;
}

bool Loading::init() {
    if (!resourceLists().loaded) readResourceLists();
    scheduleUpdate();
    return true;
}

const Loading::ResourceGroup& Loading::group() const {
    return _type == LoadingType::STAGE ? resourceLists().game : resourceLists().menu;
}

void Loading::update(float) {
    switch (_stage) {
        case MAP:
            loadMap();
            break;
        case TEXTURES:
            loadTextures();
            break;
        case SOUNDS:
            loadSounds();
            break;
        case SKELETONS:
            loadSkeletons();
            break;
        case FINISH:
            finish();
            break;
        default:
            break;
    }
}

void Loading::cleanup() {
    // Leaving for good: the tasks still queued skip their work. The caches they fill belong to the
    // worker until the stage's last completion, and no completion of ours will come any more, so
    // the worker is let finish what it is doing before the next screen may use those caches.
    _cancelled->store(true);
    // While the director itself goes, its pool has already stopped its worker.
    engine::TaskPool* pool = taskPool();
    if (_tasksInFlight > 0 && pool) pool->waitUntilIdle();
    engine::Node::cleanup();
}

void Loading::loadMap() {
    StageManager::getInstance()->purgeTileMapCache();
    if (_type == LoadingType::MENU) {
        _stage = TEXTURES;
        percent = kMapEnd;
        return;
    }
    _stage = WAITING;
    StageManager* stages = StageManager::getInstance();
    const int zone = static_cast<int>(stages->_zone);
    const int stage = static_cast<int>(stages->_stage);
    ++_tasksInFlight;
    taskPool()->enqueue(
        [zone, stage, cancelled = _cancelled] {
            if (!cancelled->load()) StageManager::getInstance()->getTileMap(zone, stage);
        },
        [self = engine::RefPtr<Loading>(this)] {
            --self->_tasksInFlight;
            if (!self->isRunning()) return;
            self->unschedule(kPercentTimerKey);
            self->_stage = TEXTURES;
            self->percent = kMapEnd;
        });
    // Parsing a map gives no progress of its own; the bar creeps on while it runs.
    schedule(
        [this](float) {
            if (percent + kPercentTimerStep < kMapEnd - kTimerMargin) percent += kPercentTimerStep;
        },
        kPercentTimerInterval, kPercentTimerKey);
}

void Loading::loadTextures() {
    _stage = WAITING;
    // 1. Nothing of the previous part of the game stays.
    engine::Director::getInstance()->getTextureCache()->removeAllTextures();
    engine::SpriteFrameCache::getInstance().removeSpriteFrames();

    // 2. The lists of this run.
    _plists = resourceLists().common.plists;
    _images = group().images;
    append(_plists, group().plists);
    if (_type == LoadingType::STAGE) {
        const int background = StageManager::getInstance()->getBackgroundIdx();
        if (background >= 0 && background < kZoneSheetCount) {
            char sheet[32];
            std::snprintf(sheet, sizeof sheet, "bg_zone_%d.plist", background < 3 ? background + 1 : 3);
            _plists.push_back(sheet);
        }
        if (TutorialManager::getInstance()->hasTutorial()) {
            _images.push_back(completedImageName(kTutorialImage));
            _plists.push_back(kTutorialSheet);
        }
    }

    // 3. One texture at a time.
    _imageIndex = 0;
    loadNextImage();
}

void Loading::loadNextImage() {
    if (_imageIndex >= _images.size()) {
        onImageLoaded();
        return;
    }
    engine::Director::getInstance()->getTextureCache()->addImageAsync(
        _images[_imageIndex], [self = engine::RefPtr<Loading>(this)](engine::Texture2D*) {
            // A missing file counts as handled.
            if (self->isRunning()) self->onImageLoaded();
        });
}

void Loading::onImageLoaded() {
    const std::size_t count = _images.size();
    if (_imageIndex < count) ++_imageIndex;
    percent = count == 0 ? kTexturesEnd
                         : kMapEnd + (kTexturesEnd - kMapEnd) * static_cast<float>(_imageIndex) /
                                         static_cast<float>(count);
    if (_imageIndex < count) {
        loadNextImage();
        return;
    }
    finishTextures();
}

void Loading::finishTextures() {
    engine::SpriteFrameCache& frames = engine::SpriteFrameCache::getInstance();
    for (const std::string& sheet : _plists) frames.addSpriteFramesWithFile(sheet);
    _stage = SOUNDS;
}

void Loading::loadSounds() {
    _stage = WAITING;
    SoundUtils::unloadAll();
    // Each report holds the node: the screen may be left while the sounds still load.
    SoundUtils::loadList(
        group().sounds,
        [self = engine::RefPtr<Loading>(this)](float progress) {
            if (!self->isRunning()) return;
            if (progress >= 1.0f) {
                self->_stage = SKELETONS;
                self->percent = kSoundsEnd;
            } else {
                self->percent = kTexturesEnd + (kSoundsEnd - kTexturesEnd) * progress;
            }
        },
        true);
}

void Loading::loadSkeletons() {
    SpineManager::getInstance()->purgeCache();
    _skeletonCount = 0;
    const std::vector<std::string>& skeletons = group().spines;
    if (skeletons.empty()) {
        _stage = FINISH;
        percent = kSkeletonsEnd;
        return;
    }
    _stage = WAITING;
    const std::size_t total = skeletons.size();
    for (const std::string& name : skeletons) {
        ++_tasksInFlight;
        taskPool()->enqueue(
            [name, cancelled = _cancelled] {
                if (!cancelled->load()) SpineManager::getInstance()->loadSkelData(name, 1.0f);
            },
            [self = engine::RefPtr<Loading>(this), total] {
                --self->_tasksInFlight;
                if (!self->isRunning()) return;
                // A skeleton that could not be read counts as done too.
                ++self->_skeletonCount;
                self->percent = kSoundsEnd + (kSkeletonsEnd - kSoundsEnd) *
                                                 static_cast<float>(self->_skeletonCount) /
                                                 static_cast<float>(total);
                if (self->_skeletonCount >= total) {
                    self->_stage = FINISH;
                    self->percent = kSkeletonsEnd;
                }
            });
    }
}

void Loading::finish() {
    _stage = WAITING;
    if (!_completion) return;
    scheduleOnce(
        [this](float) {
            // The completion usually replaces the screens, this node's own among them.
            engine::RefPtr<Loading> self(this);
            const std::function<void()> done = _completion;
            done();
        },
        kDoneDelay, kDoneTimerKey);
}
