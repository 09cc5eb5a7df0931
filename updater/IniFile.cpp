/*
 * Reads settings from text in three separate ways and can write one of the formats back. IniFile
 * parses a whole text once into sections, then answers lookups from memory. The key item functions
 * offer each line to the caller's array, where the Found flag in an item carries the progress from
 * line to line. The profile functions keep nothing between calls: they read the file afresh, so a
 * finished write is seen by the next read, and they share the same line rules for headers and
 * keys.
 */
#include "updater/IniFile.h"

#include "platform/files/LinkSafe.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace {

std::string TrimSpaces(const std::string& text) {
    size_t begin = text.find_first_not_of(' ');
    if (begin == std::string::npos) return {};
    size_t end = text.find_last_not_of(' ');
    return text.substr(begin, end - begin + 1);
}

// Only A to Z change, whatever the locale, so the bytes of UTF-8 names pass through untouched.
std::string Lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// A link in the file's place reads as no file: the updater trusts nothing that leads out of the installation.
bool ReadWholeFile(const std::string& path, std::string* text, size_t maxBytes) {
    FILE* f = platform::files::OpenNoFollow(path, "rb");
    if (!f) return false;
    text->clear();
    char block[65536];
    size_t n;
    while ((n = std::fread(block, 1, sizeof block, f)) > 0) {
        // Tested before the append, so the text never grows past maxBytes; a file of exactly that
        // size is still accepted.
        if (text->size() + n > maxBytes) {
            std::fclose(f);
            return false;
        }
        text->append(block, n);
    }
    // fread returns 0 at the end of the file and on an error alike; ferror tells the two apart.
    bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

} // namespace

int IniFile::Load(const std::string& path) {
    // Emptied before the read, so after a failed load lookups find nothing rather than the earlier
    // list.
    Unload();
    std::string text;
    if (!ReadWholeFile(path, &text, kMaxListBytes)) return -1;
    LoadText(text);
    return 0;
}

void IniFile::LoadText(const std::string& text) {
    Unload();
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find("\r\n", start);
        std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // Without a further CR LF the rest is the last line, and size + 1 ends the loop. For "a",
        // CR LF, "b" (4 characters) start goes 0, 3, 5.
        start = end == std::string::npos ? text.size() + 1 : end + 2;
        if (line.empty()) continue;
        // The "=" is looked for first, so a bracketed line that holds one counts as a key line,
        // not as a header. Key lines before the first header are dropped.
        size_t equals = line.find('=');
        if (equals != std::string::npos) {
            std::string key = TrimSpaces(line.substr(0, equals));
            if (key.empty() || m_sections.empty()) continue;
            m_sections.back().entries.emplace_back(Lower(key), TrimSpaces(line.substr(equals + 1)));
            continue;
        }
        std::string trimmed = TrimSpaces(line);
        if (trimmed.size() < 3 || trimmed.front() != '[' || trimmed.back() != ']') continue;
        std::string name = TrimSpaces(trimmed.substr(1, trimmed.size() - 2));
        if (name.empty()) continue;
        m_sections.push_back(Section{Lower(name), {}});
        // emplace keeps an index that is already there, so the keys under a repeated header
        // collect in a section of their own that Find does not reach.
        m_firstSection.emplace(m_sections.back().name, m_sections.size() - 1);
    }
}

void IniFile::Unload() {
    m_sections.clear();
    m_firstSection.clear();
}

// The pointer leads into m_sections and holds only until the next Load, LoadText or Unload.
const IniFile::Section* IniFile::Find(const std::string& section) const {
    auto it = m_firstSection.find(Lower(section));
    return it == m_firstSection.end() ? nullptr : &m_sections[it->second];
}

int IniFile::KeyCount(const std::string& section) const {
    const Section* s = Find(section);
    return s ? static_cast<int>(s->entries.size()) : -1;
}

bool IniFile::EntryAt(int index, const std::string& section, std::pair<std::string, std::string>* entry) const {
    const Section* s = Find(section);
    if (!s || index < 0 || static_cast<size_t>(index) >= s->entries.size()) return false;
    *entry = s->entries[static_cast<size_t>(index)];
    return true;
}

bool IniFile::Lookup(const std::string& section, const std::string& key, std::string* value) const {
    const Section* s = Find(section);
    if (!s) return false;
    std::string name = Lower(key);
    // Entries stand in file order with duplicates kept: the first of two equal keys wins here,
    // while KeyCount and EntryAt see both.
    for (const auto& e : s->entries)
        if (e.first == name) {
            *value = e.second;
            return true;
        }
    return false;
}

namespace {

// The key is a prefix of the line once every character below "!" of the line is skipped; a "#" ends the match.
bool LineMatchesKey(const char* line, const char* key) {
    // Unsigned, so that bytes from 0x80 up do not turn negative and get skipped like blanks.
    const unsigned char* p = reinterpret_cast<const unsigned char*>(line);
    // The key "ip" matches "i p = 1" and also "ipx=1", since nothing after the prefix is compared;
    // case counts. When one key begins another, the order of the items decides which of them takes
    // the longer key's line.
    for (const char* k = key; *k; ++k) {
        while (*p && *p < '!')
            ++p;
        if (*p == '#' || *p != static_cast<unsigned char>(*k)) return false;
        ++p;
    }
    return true;
}

// One line against the items not yet found; a line fills at most one item.
void MatchLine(const char* line, KeyItem* items, int count) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(line);
    while (*p && *p < '!')
        ++p;
    if (*p == '#' || *p == 0) return;
    const char* equals = std::strchr(line, '=');
    if (!equals) return;
    for (int i = 0; i < count; ++i) {
        KeyItem& item = items[i];
        // Found items are passed over, so a later line with the same key cannot overwrite the
        // first value.
        if ((item.flags & KeyItem::Found) || !LineMatchesKey(line, item.key)) continue;
        const char* value = equals + 1;
        if (item.flags & KeyItem::Real) {
            // strtof skips leading blanks and gives 0 when no number follows; the item counts as
            // found either way.
            item.real = std::strtof(value, nullptr);
        } else {
            while (*value == ' ' || *value == '\t')
                ++value;
            size_t n = 0;
            // At most 128 characters, which leaves the last of the 129 bytes for the terminator.
            // From "= main, backup" the text becomes "main".
            while (n < 128) {
                unsigned char c = static_cast<unsigned char>(value[n]);
                if (c < 0x20 || c == 0x7f || c == ' ' || c == '#' || c == ')' || c == ',' || c == ';') break;
                item.text[n] = static_cast<char>(c);
                ++n;
            }
            item.text[n] = 0;
        }
        item.flags |= KeyItem::Found;
        return;
    }
}

int CountFound(const KeyItem* items, int count) {
    int found = 0;
    for (int i = 0; i < count; ++i)
        if (items[i].flags & KeyItem::Found) ++found;
    return found;
}

} // namespace

int ReadKeyItems(const std::string& path, KeyItem* items, int count) {
    if (!items || count <= 0) return -1;
    FILE* f = platform::files::OpenNoFollow(path, "rb");
    if (!f) return -1;
    // fgets takes at most 4095 characters, so a longer line arrives in pieces, each matched as a
    // line of its own.
    char line[4096];
    while (std::fgets(line, sizeof line, f))
        MatchLine(line, items, count);
    std::fclose(f);
    // The count includes Found flags set before the call. Nothing here clears them, so an array
    // used again needs them reset first.
    int found = CountFound(items, count);
    return (found == 0 || found == count) ? 0 : -1;
}

int ReadKeyItemsFromText(const std::string& text, KeyItem* items, int count) {
    if (!items || count <= 0) return -1;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        // Only the first 4095 characters of a line are matched; start then moves past the whole
        // line.
        std::string line = text.substr(start, std::min<size_t>(end - start, 4095));
        MatchLine(line.c_str(), items, count);
        start = end + 1;
    }
    return CountFound(items, count) == count ? 0 : -1;
}

// Profile files.
namespace {

std::vector<std::string> ReadLines(const std::string& path) {
    std::vector<std::string> lines;
    std::string text;
    if (!ReadWholeFile(path, &text, kMaxListBytes)) return lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // getline splits at LF; dropping the CR lets files with either line ending read the same.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::string TrimBlank(const std::string& text) {
    size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos) return {};
    size_t end = text.find_last_not_of(" \t");
    return text.substr(begin, end - begin + 1);
}

// The section name of a "[name]" line, or false.
bool SectionOf(const std::string& line, std::string* name) {
    std::string t = TrimBlank(line);
    if (t.size() < 2 || t.front() != '[') return false;
    // The first "]" closes the name and the rest of the line is ignored: "[ Main ] x" gives
    // "main".
    size_t close = t.find(']');
    if (close == std::string::npos) return false;
    *name = Lower(TrimBlank(t.substr(1, close - 1)));
    return true;
}

bool KeyOf(const std::string& line, std::string* key, std::string* value) {
    std::string t = TrimBlank(line);
    if (t.empty() || t[0] == ';' || t[0] == '#') return false;
    size_t equals = t.find('=');
    if (equals == std::string::npos) return false;
    *key = Lower(TrimBlank(t.substr(0, equals)));
    // Callers that only need the name pass null for value.
    if (value) {
        *value = TrimBlank(t.substr(equals + 1));
        // A quoted value loses its quotes, as the profile functions do.
        if (value->size() >= 2 && (value->front() == '"' || value->front() == '\'') && value->back() == value->front())
            *value = value->substr(1, value->size() - 2);
    }
    return !key->empty();
}

} // namespace

std::string ProfileGetString(const std::string& path, const std::string& section, const std::string& key,
                             const std::string& fallback) {
    std::string wantedSection = Lower(section), wantedKey = Lower(key), current, k, v;
    bool inSection = false;
    for (const std::string& line : ReadLines(path)) {
        if (SectionOf(line, &current)) {
            // Set anew at each header, so a later section of the same name is searched too. A key
            // that is present but empty returns the empty value, not the fallback.
            inSection = current == wantedSection;
            continue;
        }
        if (inSection && KeyOf(line, &k, &v) && k == wantedKey) return v.substr(0, 1023);
    }
    return fallback.substr(0, std::min<size_t>(fallback.size(), 1023));
}

std::vector<std::string> ProfileKeyNames(const std::string& path, const std::string& section) {
    std::vector<std::string> keys;
    std::string wantedSection = Lower(section), current, k;
    bool inSection = false;
    size_t used = 0;
    for (const std::string& line : ReadLines(path)) {
        if (SectionOf(line, &current)) {
            inSection = current == wantedSection;
            continue;
        }
        if (!inSection || !KeyOf(line, &k, nullptr)) continue;
        // KeyOf gives the name in lower case, so the file's own spelling is cut from the line
        // again. The "=" is sure to be there once KeyOf has succeeded.
        std::string original = TrimBlank(line.substr(0, line.find('=')));
        // Each name costs its length plus 1, and one more byte must stay free at the end. With
        // names of 9 characters, 10,239 fit.
        if (used + original.size() + 2 > 102400) break;
        used += original.size() + 1;
        keys.push_back(original);
    }
    return keys;
}

bool ProfileWriteString(const std::string& path, const std::string& section, const std::string& key,
                        const std::string& value) {
    std::vector<std::string> lines = ReadLines(path);
    std::string wantedSection = Lower(section), wantedKey = Lower(key), current, k;
    int sectionLine = -1, lastInSection = -1;
    bool inSection = false, done = false;
    for (size_t i = 0; i < lines.size() && !done; ++i) {
        if (SectionOf(lines[i], &current)) {
            // The search ends with the first section of that name. A key found only in a later one
            // is added here, where ProfileGetString meets it first.
            if (inSection) break;
            inSection = current == wantedSection;
            if (inSection) sectionLine = lastInSection = static_cast<int>(i);
            continue;
        }
        if (!inSection) continue;
        // Remembers the last line with content, so a new key goes above the blank lines before the
        // next header. With "[A]", "x=1", "", "[B]" it is inserted at index 2.
        if (!TrimBlank(lines[i]).empty()) lastInSection = static_cast<int>(i);
        if (KeyOf(lines[i], &k, nullptr) && k == wantedKey) {
            lines[i] = key + "=" + value;
            done = true;
        }
    }
    if (!done) {
        if (sectionLine < 0) {
            // A blank line sets the new section off, unless the file is empty or already ends with
            // one.
            if (!lines.empty() && !TrimBlank(lines.back()).empty()) lines.push_back("");
            lines.push_back("[" + section + "]");
            lines.push_back(key + "=" + value);
        } else {
            lines.insert(lines.begin() + lastInSection + 1, key + "=" + value);
        }
    }
    // Every line is written back with CR LF, whichever ending it had before.
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    // Through a temporary file renamed over the record, neither of them followed when it is a link.
    return platform::files::ReplaceFileWith(path, text);
}
