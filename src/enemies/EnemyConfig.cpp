#include "enemies/EnemyConfig.h"

void EnemyConfig::initConfig() {}
