// The mail panel "mail": the player's mailbox as the server sends it (the store of mail records by id), its list of
// 20 rows, the read page "ReadMail" with the attachment, the mail tip of the main bar and the compose page.
#pragma once

#include "ui/ModuleBases.h"

#include <CEGUI/String.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct SlotPos;

#pragma pack(push, 1)
// One mail as the server sends it (284 bytes). Texts are GBK and need not end inside their fields.
struct sql_mail_t {
    int32_t nId;
    int32_t nSenderId;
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
    MAIL_KIND_MASK = 0x70,
    MAIL_KIND_COD = 0x20, // cash on delivery: the attachment is paid for
};

// The send request's payload (0x280001) before its content text.
#pragma pack(push, 1)
struct MailSendHeader {
    int32_t nRecipientId = 0;
    uint8_t byZero4[17] = {};
    char szTitle[27] = {};
    uint8_t byKind = 0;
    uint8_t byZero49[3] = {};
    int32_t nItemSlot = 0;
    int32_t nMoney = 0;
    uint8_t byItemCount = 0;
    uint8_t byZero61 = 0;
    uint16_t wContentLength = 0;
};
#pragma pack(pop)
static_assert(sizeof(MailSendHeader) == 64 && offsetof(MailSendHeader, szTitle) == 21 &&
              offsetof(MailSendHeader, byKind) == 48 && offsetof(MailSendHeader, nItemSlot) == 52 &&
              offsetof(MailSendHeader, wContentLength) == 62);

class UIMail : public UITabMod {
public:
    static constexpr int32_t kRowCount = 20;
    static constexpr int32_t kComposeSlot = 20;
    static constexpr int32_t kReadSlot = 21;

    UIMail() : UITabMod("mail") {}

    bool OnCreate() override;
    void OnReset() override;
    void OnHide() override;
    void OnShow() override;
    // The list redraw: the 20 mails of highest id, newest on top; the composed attachment is taken out.
    void OnBeforeShow() override;
    // The mail tip's blink while an unread mail is stored.
    void Update(float elapsed) override;

    // Copies the record under its id (replacing an older copy); an unread mail starts the tip.
    void StoreMail(const sql_mail_t& record);
    sql_mail_t* FindMail(int32_t id);
    void RemoveMail(int32_t id);
    // The read icon of the row that shows the mail.
    void MarkMail(int32_t id, int32_t read);
    // Opens the mail on the read page; an unread one is reported to the server as opened (0x280006).
    void ShowMail(const sql_mail_t& record);
    void SetMaxNum(int32_t capacity);
    void SetMailPointNum(int32_t points);

    // The rows.
    CEGUI::Window* CreateMailRow();
    static CEGUI::Window* GetMailUIByIdx(int32_t row);
    void ShowRow(int32_t row);
    void FillMailRow(int32_t row, const sql_mail_t& record);
    void SetReadIcon(int32_t row, bool read);
    void ShowAttachment(const sql_mail_t& record, const SlotPos& pos);
    // The row showing the mail, kRowCount when none.
    int32_t RowOfMail(int32_t id) const;

    bool OnRowClicked(const CEGUI::EventArgs& args);
    bool OnReceiveClicked();
    void SendTakeAttachment();
    bool OnDeleteClicked();
    void OnDeleteSelectedClicked();
    void OnRejectSelectedClicked();
    void SetTip(bool on);
    bool OnMailTipClicked();
    void ShowMoney();

    // The compose page.
    void SetRecipient(int32_t id, const CEGUI::String& name);
    void ShowPlayerList();
    void AddPlayerListItem(int32_t id, const char* name);
    bool OnPlayerListClicked(const CEGUI::EventArgs& args);
    bool ListFriends();
    bool ListGuildMembers();
    bool OnReplyClicked();
    bool OnFreeTypeChanged();
    bool OnSaleTypeChanged();
    bool OnSendClicked();
    void ClearCompose();

    // The record's texts as UTF-8, read within their fields.
    static std::string NameOf(const sql_mail_t& record);
    static std::string TitleOf(const sql_mail_t& record);
    static std::string TextOf(const sql_mail_t& record);
    // The whole days left as the list shows them: 1 when the mail is due, 6 in place of 7.
    static int32_t DaysLeft(int32_t expire, int32_t serverTime);

    const std::map<int32_t, std::unique_ptr<sql_mail_t>>& Mails() const { return m_mapMails; }
    int32_t GetMaxNum() const { return m_nMaxNum; }
    bool IsNewMailHintLit() const { return m_bTip; }
    bool IsShown() const { return IsVisible(); }
    int32_t GetShownMailId() const { return m_nShownId; }
    int32_t GetRedrawCount() const { return m_nRedraws; }
    int32_t GetRecipientId() const { return m_nRecipientId; }
    const CEGUI::String& GetRecipientName() const { return m_strRecipientName; }

private:
    void SelectTabOfText(int32_t textId);
    void SendForTickedRows(uint32_t message);
    // The rows' fixed texts, read from the text table at the first redraw after the panel's reset: every read is a
    // query of the table's file.
    void LoadRowTexts();

    struct RowTexts {
        CEGUI::String system, cashOnDelivery;
        std::string daysLeft;
        bool loaded = false;
    };
    RowTexts m_rowTexts;

    std::map<int32_t, std::unique_ptr<sql_mail_t>> m_mapMails;
    int32_t m_nMaxNum = -1;
    // The open mail by id: a pointer into the map would dangle when its record is replaced.
    int32_t m_nShownId = 0;
    int32_t m_nRedraws = 0;
    int32_t m_nRecipientId = 0;
    CEGUI::String m_strRecipientName;
    bool m_bTip = false;
};

extern UIMail gUIMail;
