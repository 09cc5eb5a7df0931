// The mail panel: the player's mailbox as the server sends it (the store of mail records by id), the mailbox
// capacity, the new-mail hint and the mail opened for reading. Least form: it keeps what it is given and logs it;
// its lists, pages and the send form are drawn by the mail window when that lands.
#pragma once

#include "panels/LeastPanel.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#pragma pack(push, 1)
// One mail as the server sends it (284 bytes). Texts are GBK and need not end inside their fields.
struct sql_mail_t {
    int32_t nId;
    int32_t nUnused;
    char szName[41];
    char szTitle[27];
    char szText[88];
    int32_t nMoney;
    int32_t nExpire;
    uint8_t byItemVariable[104];
    int16_t sItemId;
    uint8_t byItemCount;
    uint8_t byUnused;
    uint8_t byFlags;
    uint8_t byPadding[3];
};
#pragma pack(pop)
static_assert(sizeof(sql_mail_t) == 284);
static_assert(offsetof(sql_mail_t, szTitle) == 49);
static_assert(offsetof(sql_mail_t, nMoney) == 164);
static_assert(offsetof(sql_mail_t, sItemId) == 276);
static_assert(offsetof(sql_mail_t, byFlags) == 280);

// Flag bits of sql_mail_t::byFlags.
enum MailFlag : uint8_t {
    MAIL_OWN_VARIABLE = 1, // the attachment carries its own item record
    MAIL_SYSTEM = 2,       // listed with the system mail's type text
    MAIL_TAKEN = 4,        // attachment and money taken
    MAIL_READ = 8,
};

class UIMail : public LeastPanel {
public:
    UIMail() : LeastPanel("mail") {}

    // Copies the record under its id (replacing an older copy); an unread mail lights the new-mail hint.
    void StoreMail(const sql_mail_t& record);
    sql_mail_t* FindMail(int32_t id);
    void RemoveMail(int32_t id);
    // Marks the list row of the mail as read.
    void MarkMail(int32_t id, int32_t read);
    // Opens the mail for reading; an unread one is reported to the server as opened (0x280006).
    void ShowMail(const sql_mail_t& record);
    // Redraws the list rows of the current page.
    void OnBeforeShow() override;
    void SetMaxNum(int32_t capacity);
    // The return to the login screen: the mailbox is the next role's.
    void OnReset() override;

    // The record's texts as UTF-8, read within their fields.
    static std::string NameOf(const sql_mail_t& record);
    static std::string TitleOf(const sql_mail_t& record);
    static std::string TextOf(const sql_mail_t& record);
    // The whole days left as the list shows them: 1 when the mail is due, 6 in place of 7.
    static int32_t DaysLeft(int32_t expire, int32_t serverTime);

    const std::map<int32_t, std::unique_ptr<sql_mail_t>>& Mails() const { return m_mapMails; }
    int32_t GetMaxNum() const { return m_nMaxNum; }
    bool IsNewMailHintLit() const { return m_bNewMailHint; }
    int32_t GetShownMailId() const { return m_nShownId; }
    int32_t GetRedrawCount() const { return m_nRedraws; }

private:
    std::map<int32_t, std::unique_ptr<sql_mail_t>> m_mapMails;
    int32_t m_nMaxNum = 0;
    int32_t m_nShownId = 0;
    int32_t m_nRedraws = 0;
    bool m_bNewMailHint = false;
};

extern UIMail gUIMail;
