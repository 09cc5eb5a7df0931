#include "panels/UIPet2.h"

// No pet data exists yet: no mount is ridden.
int32_t UIPet2::GetRiddenMountModel(const CBaseObject*) { return -1; }
