// The friend list kept for the friend panel.
#pragma once

// Frees the friend records and empties the panel's lists; false when the friend panel does not exist.
bool ResetFriendData();
