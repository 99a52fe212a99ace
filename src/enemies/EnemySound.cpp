#include "enemies/EnemySound.h"
