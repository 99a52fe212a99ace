#include "objects/PlayerPhysics.h"
