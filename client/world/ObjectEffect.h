// Effects that change the object itself: translations (dashes, knock-backs, projectiles), transforms of a player's
// body or equipment, scale and rotation. The operations are CBaseObject's; this header adds the buff's undo.
#pragma once

#include <string>

class CBaseObject;

// A buff's transform ends: "all" and "item" restore the whole appearance, other transforms the attached meshes.
void UndoTransform(CBaseObject* object, const std::string& exchange);
