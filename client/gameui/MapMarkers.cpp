#include "gameui/MapMarkers.h"

// No markers exist before the maps are built.
void ReleaseSquadMapMarkers() {}
