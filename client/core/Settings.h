// The one-key settings reader used before the interface exists.
#pragma once

#include <string>

// The value of key in table Setting of the settings database (the user copy, UserFolder.h; opened read-only for the
// call); empty when the file, the row or the value is missing.
std::string ReadSetting(const char* key);
