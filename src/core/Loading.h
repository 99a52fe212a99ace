#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/nodes/Node.h"

// What the preloader prepares: the menu, or a stage.
enum class LoadingType : std::int32_t {
    MENU = 0,
    STAGE = 1,
};

// The resource preloader: an invisible node that empties each cache and refills it with what
// "configs/resources.json" names for its mode, stage by stage, while its screen shows `percent`:
//   map (a stage's tile map, parsed on the background worker)     0   to 0.3
//   textures, one at a time, then the sprite sheets                0.3 to 0.6
//   sounds                                                         0.6 to 0.8
//   skeletons (read on the background worker)                      0.8 to 1.0
// and 0.1 s after the last stage it calls its completion, once.
//
// The node lives as a child of its screen. Every pending completion holds a reference to it and
// does nothing once the node has left the scene, so a screen may be left in the middle of a load.
class Loading : public engine::Node {
public:
    // The stages of a run: 3, 1, 2, 4, 5; 0 while an asynchronous step is under way.
    enum Stage : std::int32_t {
        WAITING = 0,
        TEXTURES = 1,
        SOUNDS = 2,
        MAP = 3,
        SKELETONS = 4,
        FINISH = 5,
    };

    static constexpr const char* kResourcesFile = "configs/resources.json";
    static constexpr const char* kPercentTimerKey = "updatePercent";
    static constexpr const char* kDoneTimerKey = "doneCallback";
    static constexpr float kPercentTimerInterval = 0.5f;
    static constexpr float kPercentTimerStep = 0.05f;
    static constexpr float kDoneDelay = 0.1f;

    // The names one group of the resource list gives.
    struct ResourceGroup {
        std::vector<std::string> images;
        std::vector<std::string> plists;
        std::vector<std::string> sounds;
        std::vector<std::string> spines;
    };

    // `completion` may be empty.
    static Loading* create(LoadingType type, std::function<void()> completion);

    // Reads the resource lists on the first call of the process, then starts the frame update.
    bool init() override;
    void update(float dt) override;
    void cleanup() override;

    // Starts the asynchronous load of the next texture, or ends the texture stage when none is left.
    void loadNextImage();
    // One texture handled (loaded, or missing); also ends the texture stage when none is left.
    void onImageLoaded();

    // Progress from 0 to 1, read by the owning screen.
    float percent = 0.0f;

    LoadingType getType() const { return _type; }
    std::int32_t getStage() const { return _stage; }
    const std::vector<std::string>& getImageList() const { return _images; }
    const std::vector<std::string>& getPlistList() const { return _plists; }

    // The lists of the process, as read from the file (the common entries already appended to the
    // menu and game groups).
    static const ResourceGroup& commonResources();
    static const ResourceGroup& menuResources();
    static const ResourceGroup& gameResources();
    // Reads the file again on the next `init` (tests, which change the file).
    static void forgetResourceListsForTesting();

    Loading() = default;
    ~Loading() override = default;

private:
    struct ResourceLists;
    static ResourceLists& resourceLists();
    static void readResourceLists();

    const ResourceGroup& group() const;
    void loadMap();
    void loadTextures();
    void finishTextures();
    void loadSounds();
    void loadSkeletons();
    void finish();

    std::uint64_t _imageIndex = 0;
    std::uint64_t _skeletonCount = 0;
    LoadingType _type = LoadingType::MENU;
    std::int32_t _stage = MAP;
    std::function<void()> _completion;
    std::vector<std::string> _images;
    std::vector<std::string> _plists;
    // Set when the node leaves for good, so background tasks still queued skip their work.
    std::shared_ptr<std::atomic<bool>> _cancelled = std::make_shared<std::atomic<bool>>(false);
    // Background tasks of this node not yet completed.
    int _tasksInFlight = 0;
};
