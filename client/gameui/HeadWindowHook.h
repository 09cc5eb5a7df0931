// A test-only driver of the windows over scene objects: with SUNHOLLOW_NONINTERACTIVE set and
// SUNHOLLOW_HEADS_HOOK=folder, once the local player has stood in the world for a second it picks the next target as
// the Tab key does, gives the player a buff through the buff-add handler, says a line over the player's head, puts a
// damage number over the target every second, rests the interface's pointer on the first buff icon, writes what the
// windows show to the debug log ("heads hook: ...") and saves pictures of the scene into the folder.
#pragma once

// Once per frame with the raw frame time in seconds.
void RunHeadWindowHook(float seconds);
