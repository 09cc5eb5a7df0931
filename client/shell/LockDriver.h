// A test-only driver of the settings, item lock and durability panels: with SUNHOLLOW_NONINTERACTIVE set and
// SUNHOLLOW_AUTOLOGIN_LOCK=password, once the role is in the world it pages through the settings tabs, changes the
// effect volume and waits for Escape (pressed by the test) to ask, discards, changes it again and saves; opens the
// item lock from the bag, pages through it, types the password on the soft keyboard by clicking its keys, unlocks and
// protects boxes 1 and 3; logs the durability figure as it shows and hides; and at last returns to the login screen
// with a change pending. Each step logs a line "autologin: lock ..." and, with SUNHOLLOW_AUTOLOGIN_SHOTS, leaves a
// picture.
#pragma once

// Once per frame with the raw frame time in seconds.
void RunLockDriver(float seconds);
