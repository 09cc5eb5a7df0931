/*
 * Keeps a process-wide list of the live hook entries so that their names, or those of the unset
 * ones, can be reported. Entries add themselves when constructed and leave when destroyed, with a
 * mutex around each access to the list.
 */
#include "core/Hook.h"

#include "core/DebugLog.h"

#include <algorithm>
#include <mutex>

namespace hooks {

namespace {

struct Registry {
    std::mutex mutex;
    std::vector<const HookEntry*> entries;
};

// Never destroyed: entries of static tables in other files leave it during exit in any order.
Registry& TheRegistry() {
    static Registry* registry = new Registry;
    return *registry;
}

void Add(const HookEntry* entry) {
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    registry.entries.push_back(entry);
}

// keep runs under the lock, which is not recursive, so it must not create or destroy a HookEntry.
// Names are copied as strings and stay valid after their entries are gone.
template <typename Keep> std::vector<std::string> Names(Keep keep) {
    Registry& registry = TheRegistry();
    std::vector<std::string> names;
    {
        std::lock_guard<std::mutex> lock(registry.mutex);
        for (const HookEntry* entry : registry.entries)
            if (keep(*entry)) names.emplace_back(entry->Name());
    }
    // unique removes just neighbouring duplicates, so the sort must come first.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

} // namespace

HookEntry::HookEntry(const char* name) : m_name(name) {
    Add(this);
}

// The list holds addresses, so a copy has to register itself as well.
HookEntry::HookEntry(const HookEntry& other) : m_name(other.m_name) {
    Add(this);
}

HookEntry::~HookEntry() {
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    auto& entries = registry.entries;
    entries.erase(std::remove(entries.begin(), entries.end(), this), entries.end());
}

void HookEntry::WarnUnset() const {
    // exchange returns the old value as it sets the new one, so even with several threads calling,
    // one prints.
    if (m_warned.exchange(true)) return;
    DebugPrint("warning: hook %s called but not set\n", m_name);
}

std::vector<std::string> UnsetHookNames() {
    return Names([](const HookEntry& entry) { return !entry.IsSet(); });
}

std::vector<std::string> AllHookNames() {
    return Names([](const HookEntry&) { return true; });
}

} // namespace hooks
