// Markers on the small and the big map.
#pragma once

// Deletes the party members' map markers; nothing when there are none.
void ReleaseSquadMapMarkers();
