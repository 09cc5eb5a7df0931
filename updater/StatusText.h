// The updater's status texts: everything it shows comes from this table.
#pragma once

#include <string>

// The text of key (case ignored); empty for an unknown key.
std::string GetStatusText(const std::string& key);
