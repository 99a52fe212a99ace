#pragma once

#include <functional>
#include <map>
#include <string>

class TutorialNode;

// The registry of the in-stage tutorials, by id: how to build each one's node, what to do when a
// stage builds the trigger of an id, and which ids are still pending. An id stays pending until its
// tutorial has been shown and closed once; the flag survives restarts in the settings store under
// "Tutorial<id>" (absent means pending).
//
// The tutorial sources register their ids while the library loads; everything else runs on the
// engine thread.
class TutorialManager {
public:
    // A new tutorial node, already autoreleased, or null when it could not be made.
    using Factory = std::function<TutorialNode*()>;
    using Handler = std::function<void()>;

    static constexpr const char* kSettingFormat = "Tutorial%d";

    // Created empty on the first call and kept until the process ends.
    static TutorialManager* getInstance();

    TutorialManager() = default;
    TutorialManager(const TutorialManager&) = delete;
    TutorialManager& operator=(const TutorialManager&) = delete;

    // The first factory of an id stays; later ones are ignored.
    void addNewTutorialHandler(int id, Factory factory);
    // Replaces any earlier handler of the id.
    void addTutorialObjectCreatedHandler(int id, Handler handler);

    // Whether any id that has a factory is still pending.
    bool hasTutorial();
    // Any id may be asked. The stored flag is read once, then kept.
    bool isTutorial(int id);
    void setTutorial(int id, bool pending);

    // Null for an id without a factory; the pending flag is the caller's business.
    TutorialNode* newTutorial(int id);
    void onTutorialObjectOnCreated(int id);

    static std::string settingKey(int id);

    // Drops the factory and handler of an id (tests that register ids of their own).
    void unregisterForTesting(int id);
    // Forgets what was read from the settings store (tests, whose store is new each time).
    void forgetPendingForTesting() { _pending.clear(); }

private:
    std::map<int, Factory> _factories;
    std::map<int, Handler> _createdHandlers;
    std::map<int, bool> _pending;
};
