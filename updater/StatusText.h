// The updater's status texts: everything it shows comes from this table.
#pragma once

#include <string>

// The text of key (case ignored); empty for an unknown key.
std::string GetStatusText(const std::string& key);

// The text of key with its "%s" (when it has one) replaced by subject, literally: a subject never acts as a format.
std::string FormatStatusText(const std::string& key, const std::string& subject);
