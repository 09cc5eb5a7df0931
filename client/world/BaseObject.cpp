#include "world/BaseObject.h"

bool IsObjectValid(const std::weak_ptr<CBaseObject>& object) {
    // The entity test joins when scene objects carry their engine entity.
    return object.lock() != nullptr;
}
