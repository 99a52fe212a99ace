#pragma once

#include <functional>
#include <string>

namespace corvane::admob {

// One native ad of the app's Java ad layer; reports run on the engine thread. A closed report
// means the player tapped the ad.
class INativeClient {
public:
    virtual ~INativeClient() = default;
    virtual void create(const std::string& adUnitId, int slot, bool flagA, bool flagB) = 0;
    virtual void load() = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual void setSize(int width, int height) = 0;
    virtual void setPosition(int x, int y) = 0;
    virtual void setSizeAndPosition(int width, int height, int x, int y) = 0;

    std::function<void()> onLoaded;
    std::function<void(int errorCode)> onFailedToLoad;
    std::function<void()> onClosed;
};

}  // namespace corvane::admob
