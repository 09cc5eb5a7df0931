// The updater's text files from any bytes: the version list ("version.txt", read through IniFile as the update
// engine reads it), and the server list ("server.cfg", read through ReadKeyItemsFromText and the server page).
#include "updater/IniFile.h"
#include "updater/LocalConfig.h"
#include "updater/ui/ServerPage.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

void CheckItem(const KeyItem& item) {
    // A text value is cut at 128 bytes and always terminated inside its field.
    if (std::memchr(item.text, 0, sizeof item.text) == nullptr) __builtin_trap();
    if (!(item.flags & KeyItem::Found) && item.text[0] != 0) __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    IniFile list;
    list.LoadText(text);
    std::pair<std::string, std::string> entry;
    size_t total = 0;
    for (const char* section : {"version+", "version-", "patch", "sha256", "FTPConfig"}) {
        const int count = list.KeyCount(section);
        int seen = 0;
        for (int i = 0; list.EntryAt(i, section, &entry); ++i, ++seen) {
            std::string value;
            if (!list.Lookup(section, entry.first, &value)) __builtin_trap(); // every listed key can be looked up
            total += entry.first.size() + value.size();
        }
        if (count != (count < 0 ? -1 : seen)) __builtin_trap();
        if (list.EntryAt(-1, section, &entry)) __builtin_trap();
    }

    // The server page's keys, as it asks for them: text values, and once as numbers.
    static const char* const keys[] = {"id%d",        "line%d",    "loginIP%d", "ver%d",       "name%d",
                                       "loginPort%d", "commend%d", "flag%d",    "updateAddr%d"};
    for (int n = 1; n <= 2; ++n) {
        KeyItem items[9];
        for (int k = 0; k < 9; ++k) {
            items[k].flags = (n == 2 && k % 2) ? KeyItem::Real : KeyItem::Text;
            std::snprintf(items[k].key, sizeof items[k].key, keys[k], n);
        }
        ReadKeyItemsFromText(text, items, 9);
        for (const KeyItem& item : items)
            CheckItem(item);
    }
    KeyItem none;
    if (ReadKeyItemsFromText(text, &none, 0) != -1 || ReadKeyItemsFromText(text, nullptr, 1) != -1) __builtin_trap();

    LocalConfig config;
    ServerPage page;
    if (page.LoadText(text, config) == 0) {
        for (int kind = 0; kind <= 3; ++kind)
            for (const ServerEntry& e : page.List(kind))
                total += std::strlen(e.slot.name) + std::strlen(e.slot.lineAddress) + e.updateAddress.size();
        for (const auto& [group, area] : page.Areas())
            if (group < 0 || group >= ServerPage::kGroups || area < 0 || area >= ServerPage::kAreas) __builtin_trap();
        page.Selection();
        page.Layout();
    }
    return total == SIZE_MAX ? 1 : 0;
}
