// The slavery side of the friend window: the menu of the slave and master tabs, buying a friend as a slave, the
// nickname dialog, and the communion texts of Slavery.dc.
#pragma once

#include <cstdint>
#include <string>

// A row of table communion by id (title and content as UTF-8; "%1" in content is the master's name, "%2" the
// slave's); false when there is none or the data file cannot be read.
bool ReadCommunionText(int32_t id, std::string& title, std::string& content);
// Reads the communion texts from another data file from the next read on (empty: the client's own).
void UseSlaveryFileForTest(const std::string& path);
// Binds the slavery menu entries, the buy entry of the friend menu and the nickname dialog (called by InitFriendUI).
void InitSlaveryPanel();

namespace CEGUI {
class Window;
}

namespace MsgSlavery {
// The common dialog's answer to a slavery question or release: OK sends 0x240019 with the player id in user data.
void OnSlaveryAnswer(int32_t result, CEGUI::Window* dialog, void* userData);
} // namespace MsgSlavery
