#pragma once

class ConfigComponent;

namespace fuzzing {

// Every key an entity's configuration holds (its map properties and its per-type defaults) read
// through each typed and structured getter, with the position, sizes and polygon the components
// derive from them: whatever a kind asks of its own keys, it asks through these.
void readEveryKey(ConfigComponent& config);

}  // namespace fuzzing
