#include "panels/UIMail.h"

#include "core/DebugLog.h"
#include "core/TextConv.h"
#include "net/NetMgr.h"

#include <cstring>

UIMail gUIMail;

namespace {

constexpr uint32_t MSG_C_D_MAIL_READ = 0x280006;

std::string FieldText(const char* field, size_t size) {
    const std::string bytes(field, strnlen(field, size));
    const char* converted = CodePageToUtf8(bytes.c_str(), -1, nullptr);
    return converted ? std::string(converted) : std::string();
}

} // namespace

std::string UIMail::NameOf(const sql_mail_t& record) {
    return FieldText(record.szName, sizeof record.szName);
}

std::string UIMail::TitleOf(const sql_mail_t& record) {
    return FieldText(record.szTitle, sizeof record.szTitle);
}

std::string UIMail::TextOf(const sql_mail_t& record) {
    return FieldText(record.szText, sizeof record.szText);
}

int32_t UIMail::DaysLeft(int32_t expire, int32_t serverTime) {
    const int64_t left = int64_t(expire) - serverTime;
    if (left <= 0) return 1;
    const int32_t days = int32_t(left / 86400);
    return days == 7 ? 6 : days;
}

void UIMail::StoreMail(const sql_mail_t& record) {
    auto& stored = m_mapMails[record.nId];
    if (!stored) stored = std::make_unique<sql_mail_t>();
    *stored = record;
    if (!(record.byFlags & MAIL_READ)) m_bNewMailHint = true;
    DebugPrint("mail %d stored: from '%s', '%s', money %d, item %d x %d, flags 0x%x\n", int(record.nId),
               NameOf(record).c_str(), TitleOf(record).c_str(), int(record.nMoney), int(record.sItemId),
               int(record.byItemCount), unsigned(record.byFlags));
}

sql_mail_t* UIMail::FindMail(int32_t id) {
    auto it = m_mapMails.find(id);
    return it == m_mapMails.end() ? nullptr : it->second.get();
}

void UIMail::RemoveMail(int32_t id) {
    if (m_mapMails.erase(id) == 0) return;
    if (m_nShownId == id) m_nShownId = 0;
    DebugPrint("mail %d removed\n", int(id));
    OnBeforeShow();
}

void UIMail::MarkMail(int32_t id, int32_t read) {
    DebugPrint("mail %d marked %s\n", int(id), read ? "read" : "unread");
    // The hint goes out once no unread mail is left.
    for (const auto& [key, mail] : m_mapMails)
        if (!(mail->byFlags & MAIL_READ)) return;
    m_bNewMailHint = false;
}

void UIMail::ShowMail(const sql_mail_t& record) {
    m_nShownId = record.nId;
    DebugPrint("mail %d shown: '%s' %s\n", int(record.nId), TitleOf(record).c_str(),
               (record.byFlags & MAIL_TAKEN) ? "(attachment taken)" : "");
    if (!(record.byFlags & MAIL_READ) && pNet) pNet->SendMsg(MSG_C_D_MAIL_READ, record.nId, nullptr, 0);
}

void UIMail::OnBeforeShow() {
    ++m_nRedraws;
}

void UIMail::SetMaxNum(int32_t capacity) {
    m_nMaxNum = capacity;
}

void UIMail::OnReset() {
    m_mapMails.clear();
    m_nMaxNum = 0;
    m_nShownId = 0;
    m_bNewMailHint = false;
}
