/*
 * Applies the server's mail messages to gUIMail, which holds the stored mails and shows them. The
 * list and new-mail messages bring whole sql_mail_t records, while the others name a mail by its
 * id in dwParam and change or remove the stored copy. A report about a mail therefore has an
 * effect only after its record was stored.
 */
#include "handlers/MsgMail.h"

#include "gameui/UINoticeBoard.h"
#include "handlers/PayloadCheck.h"
#include "panels/UIMail.h"

#include "ui/UIConstants.h"
#include "core/DebugLog.h"
#include "net/NetLog.h"
#include "core/Utility.h"

#include <cstring>

namespace MsgMail {
namespace {

constexpr uint32_t kMailList = 0x100020;
constexpr uint32_t MSG_C_D_MAIL_SEND = 0x280001;
constexpr uint32_t kAttachmentTaken = 0x280002;
constexpr uint32_t kMailDeleted = 0x280003;
constexpr uint32_t kMailReturned = 0x280004;
constexpr uint32_t kNewMail = 0x280005;
constexpr uint32_t kMailRead = 0x280006;
constexpr uint32_t MSG_C_D_MAIL_MAX_NUM = 0x280007;
constexpr int32_t kMailSize = int32_t(sizeof(sql_mail_t));

} // namespace

bool OnMailMsg(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen) {
    switch (msgId) {
    case kMailList: {
        // Set before the payload is tested, so a list without any mail still updates the limit.
        gUIMail.SetMaxNum(dwParam);
        if (!pchData || ulLen <= 0) return false;
        // Whole records only: a tail shorter than a record is not a mail.
        if (ulLen % kMailSize != 0) WarnPayloadDropped("MsgMail::OnMailMsg", msgId, ulLen, "partial mail record");
        // The loop condition asks for a full record, so a payload of two and a half records stores
        // two.
        for (int32_t at = 0; at + kMailSize <= ulLen; at += kMailSize)
            gUIMail.StoreMail(PayloadRecord<sql_mail_t>(pchData + at));
        return true;
    }
    case MSG_C_D_MAIL_SEND:
        DebugPrint("MSG_C_D_MAIL_SEND\n");
        // Only code 0 confirms the sending and closes the panel; with other codes it stays as it
        // is.
        if (dwParam == 0) {
            gUINoticeBoard.ShowNoticeText(GetErrorText(3001408), ui::kColourWhite);
            gUIMail.Hide();
        }
        return true;
    case kAttachmentTaken:
        // Ids below 1 name no mail and are ignored.
        if (dwParam < 1) return true;
        if (sql_mail_t* mail = gUIMail.FindMail(dwParam)) {
            // FindMail gives the stored mail itself, so the flag is kept and ShowMail draws the
            // new state. The OR leaves the other flags alone.
            mail->byFlags |= MAIL_TAKEN;
            gUIMail.ShowMail(*mail);
        }
        return true;
    case kMailDeleted:
    case kMailReturned:
        if (dwParam >= 1) gUIMail.RemoveMail(dwParam);
        return true;
    case kNewMail:
        if (!pchData) return false;
        // A record of the wrong size is dropped but counts as handled; only a missing payload
        // gives false.
        if (!CheckPayloadLength("MsgMail::OnMailMsg", msgId, pchData, ulLen, kMailSize)) return true;
        gUIMail.StoreMail(PayloadRecord<sql_mail_t>(pchData));
        // Follows the storing, so the panel is prepared with the new mail included.
        gUIMail.OnBeforeShow();
        return true;
    case kMailRead:
        if (dwParam < 1) return true;
        if (sql_mail_t* mail = gUIMail.FindMail(dwParam)) {
            mail->byFlags |= MAIL_READ;
            gUIMail.MarkMail(dwParam, 1);
        } else {
            NetLogDropWarning("warning: read report for mail %d, which is not stored\n", int(dwParam));
        }
        return true;
    case MSG_C_D_MAIL_MAX_NUM:
        DebugPrint("MSG_C_D_MAIL_MAX_NUM : %d \n", int(dwParam));
        gUIMail.SetMaxNum(dwParam);
        return true;
    default:
        return true;
    }
}

} // namespace MsgMail
