/*
 * Gathers the key names of a configuration, then calls the typed getters on each name and the
 * derived getters once. The results are discarded, since the reads themselves are what is
 * exercised.
 */
#include "ConfigReads.h"

#include <set>
#include <string>

#include "src/world/ConfigComponent.h"

namespace fuzzing {

void readEveryKey(ConfigComponent& config) {
    // A key present in both maps is read once, and no iterator into either map is held while the
    // getters run.
    std::set<std::string> keys;
    for (const auto& entry : config.getProperties()) keys.insert(entry.first);
    for (const auto& entry : config.getDefaults()) keys.insert(entry.first);
    for (const std::string& key : keys) {
        config.getInt(key, 0);
        config.getFloat(key, 0.0f);
        config.getString(key, "");
        config.getBool(key, false);
        config.getValue(key);
        config.getPoint(key);
        config.getSize(key);
        config.getVectorInt(key);
        config.getVectorPoint(key);
    }
    config.getId();
    config.getPosition();
    config.getPositionCenter();
    config.getPolygon();
    config.getSize();
    config.getDefaultSize();
    config.getSizeTileMap();
    config.getWidthTileMap(config.getFloat("width", 0.0f));
}

}  // namespace fuzzing
