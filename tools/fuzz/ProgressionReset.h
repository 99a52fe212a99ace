#pragma once

// The progression model as a fresh launch finds it, over a save store and settings that keep
// nothing of the previous input: the managers forgotten, the cached files dropped and the records
// they save emptied.
namespace fuzzing {

void resetProgression();

}  // namespace fuzzing
