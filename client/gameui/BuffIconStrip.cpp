/*
 * Shows up to ten buffs of one scene object as icons with tooltips and, on some strips, the time
 * left. SetBuffs remembers the object by kind and id and fills the icons in the order of its buff
 * map; Update walks the map in that same order to refresh the times, so a changed map needs
 * SetBuffs again before icons and times agree. Each icon carries its buff in user strings, which
 * the mouse handlers read back. The local player's strip also counts down its own list of records
 * and reports ended buffs to MsgFight::OnBuffLose.
 */
#include "gameui/BuffIconStrip.h"

#include "gameui/BuffChanges.h"
#include "net/NetMgr.h"
#include "ui/CeguiLayer.h"
#include "ui/OgreCegui.h"
#include "ui/Tooltips.h"
#include "ui/UIConstants.h"
#include "ui/WidgetFactory.h"
#include "world/FightEffectData.h"
#include "core/DcDatabase.h"
#include "core/DebugLog.h"
#include "core/TextConv.h"

#include <CEGUI/CEGUI.h>

#include <cstdio>
#include <iterator>

PlayerBuffIconStrip gPlayerBuffIconStrip;
// The arguments are the root window's name, the icon size in pixels, the icons per row and whether
// a time text is shown. With ten icons, 10 per row gives a single row and 4 per row gives three.
BuffIconStrip gTargetBuffIconStrip("ICONS/Buff", 25, 4, true);
BuffIconStrip gTeamBuffIconStrip1("ICON1/Buff", 16, 10, false);
BuffIconStrip gTeamBuffIconStrip2("ICON2/Buff", 16, 10, false);
BuffIconStrip gTeamBuffIconStrip3("ICON3/Buff", 16, 10, false);
BuffIconStrip gPetBuffIconStrip("PET/Buff", 16, 10, false);

namespace {

// Icon windows per strip; buffs past the tenth in the object's map aren't shown.
constexpr int32_t kIcons = 10;
// Icon i has the window id 100 + i, so a strip uses 100 to 109. Icons are looked up by this id,
// not by name.
constexpr uint32_t kFirstIconId = 100;
constexpr uint32_t kCancelBuffMsg = 0x220503;
// Only keys from here up are ended by the local countdown. Records with lower keys stay in the
// list at zero until something else removes them.
constexpr int32_t kFirstLostKey = 10000;

// Icon windows are numbered across all strips, from 1.
int32_t gIconNameCounter = 1;

// The cast holds only for events that carry WindowEventArgs or a type derived from it, as the
// mouse events subscribed here do.
CEGUI::Window* IconOf(const CEGUI::EventArgs& args) {
    return static_cast<const CEGUI::WindowEventArgs&>(args).window;
}

// Answers 0 for a missing string, the same value ClearBuffIcon writes for an icon without a buff.
int32_t UserInt(const CEGUI::Window* window, const char* key) {
    if (!window || !window->isUserStringDefined(key)) return 0;
    return CEGUI::PropertyHelper<int>::fromString(window->getUserString(key));
}

// The time text is the icon's first child (a pooled text window), when the strip has one.
CEGUI::Window* TimeTextOf(const CEGUI::Window* icon) {
    return icon && icon->getChildCount() > 0 ? icon->getChildAtIdx(0) : nullptr;
}

// Converts a text column from its code page to UTF-8; a null, an empty text and a failed
// conversion all give "".
std::string ReadText(CDcStatement& statement) {
    bool isNull = false;
    const std::string raw = statement.GetText(isNull);
    if (isNull || raw.empty()) return "";
    const char* utf8 = CodePageToUtf8(raw.c_str(), int(raw.size()), nullptr);
    return utf8 ? utf8 : "";
}

} // namespace

// ---- data

bool GetBuffIcon(int32_t buffId, std::string& picture, bool& beneficial) {
    CDcDatabase& database = CFightEffectData::Database();
    if (!database.IsOpen()) return false;
    CDcStatement statement;
    if (!database.Prepare("select IconID, Isben from BuffEffect where ID = ?1", statement) ||
        !statement.BindInt(1, buffId) || !statement.Step())
        return false;
    // Each read moves on to the next column, so the order of these reads must match the select
    // list.
    const int icon = statement.GetInt();
    beneficial = statement.GetInt() != 0;
    // Icon 0 means there is no picture. The caller gets false, although beneficial has already
    // been set by then.
    if (icon == 0) return false;
    char name[32];
    snprintf(name, sizeof name, "buff_%d.dds", icon);
    picture = name;
    return true;
}

// Appends to text and leaves it untouched when the database is closed or the buff has no row; the
// hover handler takes a text that is still empty as no tooltip.
void GetBuffTooltip(int32_t buffId, CEGUI::String& text) {
    CDcDatabase& database = CFightEffectData::Database();
    if (!database.IsOpen()) return;
    CDcStatement statement;
    if (!database.Prepare("select Name, Describe from BuffEffect where ID = ?1", statement) ||
        !statement.BindInt(1, buffId) || !statement.Step())
        return;
    const std::string name = ReadText(statement);
    const std::string describe = ReadText(statement);
    text += "|c00ff00";
    text += ui::Utf8String(name.c_str());
    text += "#E";
    text += ui::Utf8String(describe.c_str());
}

// ---- the strip

BuffIconStrip::BuffIconStrip(const char* rootName, int32_t size, int32_t perRow, bool timeText)
    : UIModule(rootName), m_nIconSize(size), m_nIconsPerRow(perRow), m_bTimeText(timeText) {
    m_bCloseAll = false;
    m_bEscClose = false;
    m_bBringToFront = false;
}

bool BuffIconStrip::OnCreate() {
    // A missing root counts as success; the methods that use the root check for it themselves.
    if (!m_pRoot) return true;
    const float size = float(m_nIconSize);
    for (int32_t i = 0; i < kIcons; ++i) {
        char suffix[32];
        // The counter runs on across strips, so the number in an icon's name is never given twice.
        snprintf(suffix, sizeof suffix, "/Image%d", int(gIconNameCounter++));
        CEGUI::Window* icon = CreateNamedWindow(ui::kTypeStaticImage, m_strName + suffix);
        icon->setID(kFirstIconId + uint32_t(i));
        ui::SetProperty(icon, "FrameEnabled", "False");
        ui::SetProperty(icon, "BackgroundEnabled", "False");
        // Rows are one and a half icons apart, which leaves room for the time text. With size 25
        // and 4 per row, icon 6 is in column 2 of row 1, at x = 50 and y = 37.5.
        icon->setPosition(CEGUI::UVector2(CEGUI::UDim(0, float(i % m_nIconsPerRow) * size),
                                          CEGUI::UDim(0, float(i / m_nIconsPerRow) * (size + size / 2))));
        icon->setSize(CEGUI::USize(CEGUI::UDim(0, size), CEGUI::UDim(0, size)));
        icon->hide();
        m_pRoot->addChild(icon);
        if (!m_bTimeText) continue;
        if (CEGUI::Window* text = GetPooledImageWindow()) {
            text->setPosition(CEGUI::UVector2(CEGUI::UDim(0, 0), CEGUI::UDim(0, size)));
            text->setSize(CEGUI::USize(CEGUI::UDim(0, size), CEGUI::UDim(0, size / 2)));
            if (CEGUI::FontManager::getSingleton().isDefined("hei6")) text->setFont("hei6");
            // The text starts at the icon's lower edge, outside its parent's area, and would be
            // cut away if clipped.
            ui::SetProperty(text, "ClippedByParent", "False");
            text->setMousePassThroughEnabled(true);
            text->hide();
            icon->addChild(text);
        }
    }
    return true;
}

void BuffIconStrip::OnReset() {
    if (!m_pRoot || m_pRoot->getChildCount() == 0) return;
    // Clearing also drops the mouse handlers, so nothing on the strip reacts until SetBuffs fills
    // it again.
    for (int32_t i = 0; i < kIcons; ++i)
        ClearBuffIcon(kFirstIconId + uint32_t(i));
    m_ShownObject = ObjectRef();
}

void BuffIconStrip::OnRelease() {
    if (!m_pRoot) return;
    for (int32_t i = 0; i < kIcons; ++i) {
        CEGUI::Window* icon = GetIcon(i);
        if (!icon) continue;
        // The time text came from the pool and has to go back before its icon is destroyed, since
        // CEGUI normally destroys children along with their parent.
        PutBackChildrenToPool(TimeTextOf(icon));
        DestroyGuiWindow(icon);
    }
}

CEGUI::Window* BuffIconStrip::GetIcon(int32_t index) const {
    if (!m_pRoot || index < 0 || index >= kIcons) return nullptr;
    const uint32_t id = kFirstIconId + uint32_t(index);
    // CEGUI's getChild throws for an unknown id, hence the test first.
    return m_pRoot->isChild(id) ? m_pRoot->getChild(id) : nullptr;
}

// Looks the object up anew on each call instead of holding on to it, so the strip doesn't keep it
// alive. The returned pointer holds it for as long as the caller works with its buffs.
std::shared_ptr<CBaseObject> BuffIconStrip::ShownObject() const {
    if (!pObjectMgr || m_ShownObject.nKind == 0) return nullptr;
    std::weak_ptr<CBaseObject> found;
    pObjectMgr->GetObjectByID(&m_ShownObject, found);
    return found.lock();
}

void BuffIconStrip::SetBuffs(int32_t objectId, int32_t objectType) {
    // The caller's type numbers differ from the kinds used for the lookup: type 2 becomes kind 3
    // and type 5 becomes kind 1.
    if (objectType == 2) m_ShownObject.nKind = 3;
    if (objectType == 5) m_ShownObject.nKind = 1;
    m_ShownObject.nId = objectId;
    std::shared_ptr<CBaseObject> object = ShownObject();
    if (!object || !m_pRoot) return;
    // The strip shows the object it was given: its root comes up with it.
    if (!m_pRoot->isVisible()) m_pRoot->show();
    int32_t i = 0;
    for (const auto& [key, buff] : object->GetBuffs()) {
        if (i >= kIcons) break;
        std::string picture;
        bool beneficial = false;
        if (buff && GetBuffIcon(int32_t(buff->nEffectId), picture, beneficial)) {
            if (CEGUI::Window* icon = GetIcon(i)) ShowBuff(icon, *buff, picture);
        } else {
            // An icon that shows nothing of this buff must not keep an earlier buff's picture and position: a right
            // click on it would cancel that other buff.
            ClearBuffIcon(kFirstIconId + uint32_t(i));
        }
        // Counts buffs without a picture too. Their slot stays empty, and the index still matches
        // the one Update computes for the times.
        ++i;
    }
    // The new object may have fewer buffs than the last one, so the remaining icons are emptied.
    for (; i < kIcons; ++i)
        ClearBuffIcon(kFirstIconId + uint32_t(i));
}

void BuffIconStrip::ShowBuff(CEGUI::Window* icon, const BuffRecord& buff, const std::string& picture) {
    if (!icon) return;
    icon->show();
    // Mind the names: "BuffId" holds nEffectId, the BuffEffect row that picture and tooltip come
    // from, while "BuffPos" holds nBuffId, the key the object keeps the buff under.
    icon->setUserString("BuffId", CEGUI::PropertyHelper<int>::toString(int(buff.nEffectId)));
    icon->setUserString("BuffPos", CEGUI::PropertyHelper<int>::toString(int(buff.nBuffId)));
    // Icons are refilled on every SetBuffs; subscribing unconditionally would stack up handlers
    // and run them several times per event.
    ui::SubscribeEventIfAbsent(icon, CEGUI::Window::EventMouseMove, CEGUI::Event::Subscriber(&OnBuffIconHover));
    ui::SubscribeEventIfAbsent(icon, CEGUI::Window::EventMouseLeavesArea, CEGUI::Event::Subscriber(&OnBuffIconLeaves));
    // Only the local player's strip takes clicks, so buffs shown for other objects can't be
    // cancelled from their icons.
    if (m_strName == "BUFFICON")
        ui::SubscribeEventIfAbsent(icon, CEGUI::Window::EventMouseClick, CEGUI::Event::Subscriber(&OnBuffIconClicked));
    if (gpGUI) {
        gpGUI->LoadImageset(picture.c_str(), 1, 1);
        CEGUI::String image;
        icon->setProperty("Image", gpGUI->MakeImageString(image, picture.c_str(), 0, 0));
    }
    ui::SetProperty(icon, "AlwaysOnTop", "True");
    ui::SetProperty(icon, "ClippedByParent", "False");
}

void BuffIconStrip::ClearBuffIcon(uint32_t iconId) {
    if (!m_pRoot || !m_pRoot->isChild(iconId)) return;
    CEGUI::Window* icon = m_pRoot->getChild(iconId);
    // Removes every subscription on the icon, not just those of ShowBuff, which makes its own
    // again when the icon is next used.
    icon->removeAllEvents();
    if (m_bTimeText)
        if (CEGUI::Window* text = TimeTextOf(icon)) text->setText("");
    icon->hide();
    icon->setProperty("Image", "");
    icon->setUserString("BuffId", "0");
    icon->setUserString("BuffPos", "0");
}

void BuffIconStrip::SetBuffTimeText(double seconds, uint32_t iconId) {
    if (!m_bTimeText || !m_pRoot || !m_pRoot->isChild(iconId)) return;
    CEGUI::Window* text = TimeTextOf(m_pRoot->getChild(iconId));
    if (!text) return;
    // The text disappears at a tenth of a second or less; between that and one second it reads
    // "0s".
    if (seconds <= 0.1) {
        text->hide();
        return;
    }
    // Fractions are cut and the largest fitting unit is used, rounded down: 59.9 gives "59s", 3599
    // gives "59m", 7200 gives "2h" and 90000 gives "1d".
    const int64_t s = int64_t(seconds);
    char value[32];
    if (s < 60)
        snprintf(value, sizeof value, "%llds", static_cast<long long>(s));
    else if (s < 3600)
        snprintf(value, sizeof value, "%lldm", static_cast<long long>(s / 60));
    else if (s >= 86400)
        snprintf(value, sizeof value, "%lldd", static_cast<long long>(s / 86400));
    else
        snprintf(value, sizeof value, "%lldh", static_cast<long long>(s / 3600));
    SetTextIfChanged(value, text);
    text->show();
}

// Only displays the times in the object's own records and doesn't count them down. A hidden strip
// or an object that can't be found costs no further work.
void BuffIconStrip::Update(float) {
    if (!m_pRoot || !m_pRoot->isVisible()) return;
    std::shared_ptr<CBaseObject> object = ShownObject();
    if (!object) return;
    int32_t i = 0;
    for (const auto& [key, buff] : object->GetBuffs()) {
        if (i >= kIcons) break;
        if (buff) SetBuffTimeText(buff->dSecondsLeft, kFirstIconId + uint32_t(i));
        ++i;
    }
}

// Records are matched by key. A known key gets only its time renewed and keeps its effect id; a
// new key is added as a copy.
void BuffIconStrip::SetBuffRecord(const BuffRecord& record) {
    for (BuffRecord& held : m_vecRecords) {
        if (held.nBuffId != record.nBuffId) continue;
        held.dSecondsLeft = record.dSecondsLeft;
        return;
    }
    m_vecRecords.push_back(record);
}

// The parameter is the key in nBuffId, not the effect id. Returning right after the erase matters,
// as the iterator is no longer valid.
void BuffIconStrip::RemoveBuffRecord(int32_t buffId) {
    for (auto it = m_vecRecords.begin(); it != m_vecRecords.end(); ++it) {
        if (it->nBuffId != buffId) continue;
        m_vecRecords.erase(it);
        return;
    }
}

// The pointer leads into the vector, so it may dangle once a record is added or removed; an index
// out of range gives null.
const BuffRecord* BuffIconStrip::GetBuffRecord(int32_t index) const {
    return index >= 0 && index < GetBuffCount() ? &m_vecRecords[size_t(index)] : nullptr;
}

bool BuffIconStrip::OnBuffIconHover(const CEGUI::EventArgs& args) {
    CEGUI::Window* icon = IconOf(args);
    if (!icon) return true;
    CEGUI::String text;
    // Runs on every mouse move over the icon, with a database query each time.
    GetBuffTooltip(UserInt(icon, "BuffId"), text);
    if (text.empty()) return true;
    const CEGUI::Rectf inner = icon->getUnclippedInnerRect().get();
    // The corner is in screen pixels, so the tooltip is placed against the root sheet.
    if (SetTooltipText(text)) ShowTooltipAt(GetRootWindow(), CEGUI::Vector2f(inner.left(), inner.top()), false);
    return true;
}

bool BuffIconStrip::OnBuffIconLeaves(const CEGUI::EventArgs&) {
    HideTooltips();
    return true;
}

bool BuffIconStrip::OnBuffIconClicked(const CEGUI::EventArgs& args) {
    CEGUI::Window* icon = IconOf(args);
    if (!icon) return false;
    const int32_t position = UserInt(icon, "BuffPos");
    std::string picture;
    bool beneficial = false;
    // Called here for the beneficial flag; the picture's name goes unused. A buff without a row or
    // picture ends the click unhandled.
    if (!GetBuffIcon(UserInt(icon, "BuffId"), picture, beneficial)) return false;
    const auto& mouse = static_cast<const CEGUI::MouseEventArgs&>(args);
    if (mouse.button == CEGUI::RightButton && beneficial) {
        if (!pNet) {
            pErrorReporter->ReportAssert("pNet", __FILE__, __LINE__, false);
            return true;
        }
        // Asks the server to cancel the buff at that position.
        pNet->SendMsg(kCancelBuffMsg, position, nullptr, 0);
    }
    return true;
}

void ShowBuffsOnStrip(int32_t strip, int32_t objectId, int32_t objectKind) {
    // The index chooses the strip: 0 the local player, 1 to 3 the team, 4 the target. Other values
    // are ignored, and the pet's strip isn't reachable this way.
    BuffIconStrip* const strips[] = {&gPlayerBuffIconStrip, &gTeamBuffIconStrip1, &gTeamBuffIconStrip2,
                                     &gTeamBuffIconStrip3, &gTargetBuffIconStrip};
    if (strip >= 0 && strip < int32_t(std::size(strips))) strips[strip]->SetBuffs(objectId, objectKind);
}

// ---- the local player's strip

PlayerBuffIconStrip::PlayerBuffIconStrip() : BuffIconStrip("BUFFICON", 25, 4, true) {}

void PlayerBuffIconStrip::Update(float elapsed) {
    // The base shows the times of the object's records; the countdown below works on the strip's
    // separate copies.
    BuffIconStrip::Update(elapsed);
    // The buff-lose handler takes its record out of this same list: the lost keys are gathered first.
    std::vector<int32_t> lost;
    // With 0.02 seconds left and 0.05 elapsed, the time falls to -0.03, is set to 0, and a key of
    // 10000 or more is gathered as lost. A record at exactly 0 waits for the next update in which
    // time has passed.
    for (BuffRecord& record : m_vecRecords) {
        record.dSecondsLeft -= elapsed;
        if (record.dSecondsLeft >= 0) continue;
        record.dSecondsLeft = 0;
        if (record.nBuffId >= kFirstLostKey) lost.push_back(record.nBuffId);
    }
    // Holding the shared pointer keeps the player alive through all the handler calls below.
    std::shared_ptr<CBaseObject> me = pObjectMgr ? pObjectMgr->GetMe() : nullptr;
    for (int32_t key : lost) {
        // Without a local player the handler is skipped, yet the record is still removed, so the
        // same key isn't gathered again on the next update.
        if (me) MsgFight::OnBuffLose(me.get(), key);
        // Lost once: the record leaves the strip even when the handler found no such buff on the player.
        RemoveBuffRecord(key);
    }
}
