#include "engine/Entity.h"
