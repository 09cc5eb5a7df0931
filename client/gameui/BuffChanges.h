// Buffs put on and taken off a scene object: by the fight messages, by the role's saved buffs at entry and by the
// local player's strip when a buff's time runs out.
#pragma once

#include <cstdint>

class CBaseObject;

namespace MsgFight {
// Reads the object's position: an object whose body is gone is reported (under the fight messages' source and the
// caller's line), and the caller goes on.
void ProbeObject(CBaseObject* object, int line);
// A buff under its key: a key the object holds keeps its buff and renews the time; time 0 takes the time of the
// buff's row, and a buff without a row is not added.
void OnBuffAdd(CBaseObject* object, int32_t buffId, int32_t key, double seconds);
// The buff under the key comes off (the local player's strip forgets the key either way); true when it was a mount's.
bool OnBuffLose(CBaseObject* object, int32_t key);
} // namespace MsgFight
