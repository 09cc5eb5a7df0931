/*
 * Looks up and updates text settings by key over one connection; each statement is prepared at its
 * first use, so until Open succeeds reads give null and writes do nothing.
 */
#include "world/SettingStore.h"

#include "core/UserFolder.h"

bool SettingStore::Open() {
    Close();
    return OpenSettingsDatabase(m_database, DC_OPEN_READWRITE);
}

void SettingStore::Close() {
    // Statements go before their connection.
    m_select.Finalize();
    m_update.Finalize();
    m_database.Close();
}

const char* SettingStore::GetValue(const char* key, std::string& out) {
    if (!m_database.IsOpen() || !key) return nullptr;
    if (m_select.IsPrepared())
        m_select.Reset();
    else if (!m_database.Prepare("select Value from setting where Key = ?1", m_select))
        return nullptr;
    if (!m_select.BindText(1, key) || !m_select.Step()) return nullptr;
    out = m_select.GetText();
    // The pointer is into out, so it lasts only while the caller leaves out unchanged.
    return out.c_str();
}

void SettingStore::SetValue(const char* key, const char* value) {
    if (!m_database.IsOpen() || !key || !value) return;
    if (m_update.IsPrepared())
        m_update.Reset();
    else if (!m_database.Prepare("UPDATE Setting SET [Value]=?1 WHERE Key = ?2", m_update))
        return;
    m_update.BindText(1, value);
    m_update.BindText(2, key);
    m_update.Execute();
}

bool SettingStore::GetBool(const char* key, bool& out) {
    std::string value;
    // Without a value out keeps what the caller put there, so a default can be set beforehand.
    // "true1" counts as true, "True" as false.
    if (!GetValue(key, value)) return false;
    out = value.compare(0, 4, "true") == 0;
    return true;
}
