// The parsers of the updater's text files: IniFile for the version list "version.txt" (lines end only at CR LF),
// ReadKeyItems for the server list "server.cfg" (key prefix lines), and the profile functions for the plain INI
// files "Update.ini", "MUpdate.ini" and "Patch.ini".
#pragma once

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

// Bound of the lists the updater fetches (server list, version list): room for some 40,000 patch lines with digests.
constexpr size_t kMaxListBytes = 8u << 20;

class IniFile {
public:
    // 0 on success, -1 when the file cannot be opened or read whole, or is larger than kMaxListBytes. Replaces
    // earlier content.
    int Load(const std::string& path);
    // The same over a text in memory.
    void LoadText(const std::string& text);
    void Unload();

    // Keys of the first section with that name, -1 when there is none.
    int KeyCount(const std::string& section) const;
    bool EntryAt(int index, const std::string& section, std::pair<std::string, std::string>* entry) const;
    bool Lookup(const std::string& section, const std::string& key, std::string* value) const;

private:
    struct Section {
        std::string name;
        std::vector<std::pair<std::string, std::string>> entries;
    };
    const Section* Find(const std::string& section) const;

    std::vector<Section> m_sections;
    std::unordered_map<std::string, size_t> m_firstSection; // lower-case name -> index of its first section
};

struct KeyItem {
    enum : int { Real = 1, Text = 2, Found = 4 };
    int flags = Text;
    char key[129] = {};
    float real = 0.0f;
    char text[129] = {};
};

// Fills the items from the key lines of a file: 0 when all or none were found, -1 when the file cannot be opened,
// no items were asked for, or only some were found.
int ReadKeyItems(const std::string& path, KeyItem* items, int count);
// The same rules over a text (lines end at LF); -1 when any requested key is missing.
int ReadKeyItemsFromText(const std::string& text, KeyItem* items, int count);

// Windows-style profile (INI) access. Sections and keys ignore case; values are trimmed and at most 1023 characters.
std::string ProfileGetString(const std::string& path, const std::string& section, const std::string& key,
                             const std::string& fallback = "");
// Replaces or adds the key (the section too); the file is rewritten through a temporary file so that an
// interruption never leaves it half written. False when it cannot be written.
bool ProfileWriteString(const std::string& path, const std::string& section, const std::string& key,
                        const std::string& value);
// Key names of a section in file order (at most 102,400 bytes of names).
std::vector<std::string> ProfileKeyNames(const std::string& path, const std::string& section);
