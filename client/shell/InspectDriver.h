// A test-only driver of the level-up tips, the reputation panel, the inspection of another player and his pet and the
// player search list: with SUNHOLLOW_NONINTERACTIVE set and SUNHOLLOW_AUTOLOGIN_INSPECT=1, once the role is in the
// world it asks the test server (by chat words) for level-ups, reputations and more players, and drives the panels
// as a player clicks them. Each step logs a line "autologin: inspect ..." and, with SUNHOLLOW_AUTOLOGIN_SHOTS, leaves
// a picture.
#pragma once

// Once per frame with the raw frame time in seconds.
void RunInspectDriver(float seconds);
