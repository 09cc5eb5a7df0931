// The head frame of the local player's called-out pet ("PETICON") and its one-item menu ("Pet/POPUP"); the frame's
// show, reset and menu operations are members of CGameUIWnd.
#pragma once

namespace CEGUI {
class EventArgs;
}

// The menu item "Pet/menu0": asks to take the shown pet back; the take-back reply resets the frame.
bool OnPetMenuTakeBack(const CEGUI::EventArgs& args);

namespace MsgPet {
// Takes the shown pet back: false while the last request waits for its answer (3 s at most).
bool SendPetTakeBack();
} // namespace MsgPet
