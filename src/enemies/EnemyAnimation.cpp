#include "enemies/EnemyAnimation.h"
