/*
 * Runs an on-screen keypad whose clicks edit a private text buffer and copy it into the item
 * lock's field through gUILock. OnShow shuffles the characters, captions the keys and moves the
 * window. A click reads its character from the key's caption, so RefreshKeys has to follow each
 * change of m_szKeys. Attach replaces the buffer, and later clicks continue from that text. The
 * buffer stays marked as a secret for the object's whole life.
 */
#include "panels/SoftKeyboard.h"

#include "panels/UILock.h"

#include "ui/OgreCegui.h"

#include "platform/dbghelp/DbgHelp.h"

#include <CEGUI/CEGUI.h>

#include <cctype>
#include <cstring>
#include <string>

SoftKeyboard gSoftKeyboard;

namespace {

// Ten digits, 26 letters and two signs make the 38 keys; the extra byte holds the literal's
// terminator.
constexpr char kFirstLayout[SoftKeyboard::kKeyCount + 1] = "0123456789abcdefghijklmnopqrstuvwxyz`-";
constexpr int32_t kKeysPerRow = 11;

CEGUI::String KeyName(int32_t index) {
    return "SK/" + CEGUI::PropertyHelper<int>::toString(index);
}

// The key number of a character key's window name, or -1.
int32_t KeyIndex(const CEGUI::String& name) {
    // One or two digits may follow the prefix, which rules out "SK/Back" by length. "SK/37" gives
    // 3 * 10 + 7 = 37, while "SK/38" is past the last key and gives -1.
    if (name.size() < 4 || name.size() > 5 || name.substr(0, 3) != "SK/") return -1;
    int32_t index = 0;
    for (size_t i = 3; i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9') return -1;
        index = index * 10 + int32_t(name[i] - '0');
    }
    return index < SoftKeyboard::kKeyCount ? index : -1;
}

} // namespace

SoftKeyboard::SoftKeyboard() : UIModule("SK"), m_Random(std::random_device{}()) {
    platform::dbghelp::MarkSecret(m_szTyped, sizeof m_szTyped);
}

SoftKeyboard::~SoftKeyboard() {
    // Wiped while still marked, so the typed characters are gone before the mark is lifted.
    platform::dbghelp::WipeSecret(m_szTyped, sizeof m_szTyped);
    platform::dbghelp::UnmarkSecret(m_szTyped);
}

bool SoftKeyboard::OnCreate() {
    m_pRoot->setAlwaysOnTop(true);
    WndMutexRegistry::RegisterModule(this, kWindowType, m_vecExclusions);
    ClearTyped();
    m_byShift = 0;
    m_bKeysFilled = false;
    Shuffle();
    // Must come before the subscriptions: it creates the keys the layout lacks, and subscribe
    // skips a key it cannot find.
    RefreshKeys();
    // A subscriber of its own for every key and event: the event takes over the functor it holds. The interface turns
    // the second and third of quick presses on one key into double and triple clicks instead of presses, so those
    // type their character too (a doubled letter typed quickly would lose one).
    auto subscribe = [this](const CEGUI::String& name) {
        CEGUI::Window* key = ui::FindWindow(name);
        if (!key) return;
        for (const CEGUI::String& event : {CEGUI::PushButton::EventClicked, CEGUI::Window::EventMouseDoubleClick,
                                           CEGUI::Window::EventMouseTripleClick})
            SubscribeEventIfAbsent(key, event, CEGUI::Event::Subscriber(&SoftKeyboard::OnKeyClicked, this));
    };
    for (const char* name : {"SK/Shift", "SK/Back", "SK/Space"})
        subscribe(name);
    for (int32_t i = 0; i < kKeyCount; ++i)
        subscribe(KeyName(i));
    return true;
}

void SoftKeyboard::OnShow() {
    Shuffle();
    RefreshKeys();
    // Each offset lies between -100 and 99 pixels.
    const int32_t dx = int32_t(m_Random() % 200) - 100;
    const int32_t dy = int32_t(m_Random() % 200) - 100;
    m_pRoot->setPosition(CEGUI::UVector2(CEGUI::UDim(0.5f, float(dx)), CEGUI::UDim(0.3f, float(dy))));
}

void SoftKeyboard::Attach(const char* buffer) {
    ClearTyped();
    if (!buffer) return;
    // Stopping at 32 characters leaves the last of the 33 bytes unwritten as the terminator.
    while (m_nTyped < kMaxTyped && buffer[m_nTyped]) {
        m_szTyped[m_nTyped] = buffer[m_nTyped];
        ++m_nTyped;
    }
}

void SoftKeyboard::ClearTyped() {
    platform::dbghelp::WipeSecret(m_szTyped, sizeof m_szTyped);
    m_nTyped = 0;
}

void SoftKeyboard::Shuffle() {
    if (!m_bKeysFilled) {
        std::memcpy(m_szKeys, kFirstLayout, kKeyCount);
        m_bKeysFilled = true;
    }
    for (int32_t i = 0; i < kKeyCount; ++i) {
        const int32_t p = int32_t(m_Random() % kKeyCount);
        // Swapping keeps the array a permutation, so no character is lost or doubled.
        if (p != i) std::swap(m_szKeys[i], m_szKeys[p]);
    }
}

void SoftKeyboard::RefreshKeys() {
    if (!m_pRoot) return;
    for (int32_t j = 0; j < kKeyCount; ++j) {
        CEGUI::Window* key = ui::FindWindow(KeyName(j));
        if (!key) {
            key = GetOrCreateChildWindow(KeyName(j), m_pRoot, "GameUI2/Button");
            key->setSize(CEGUI::USize(CEGUI::UDim(0, 25), CEGUI::UDim(0, 20)));
            // Key 25 falls in column 3 of row 2, at x = 20 + 90 = 110 and y = 50 + 50 = 100.
            const int32_t column = j % kKeysPerRow, row = j / kKeysPerRow;
            key->setPosition(
                CEGUI::UVector2(CEGUI::UDim(0, float(20 + 30 * column)), CEGUI::UDim(0, float(50 + 25 * row))));
        }
        const CEGUI::String caption(1, CEGUI::utf32(static_cast<unsigned char>(m_szKeys[j])));
        if (key->getText() != caption) key->setText(caption);
    }
}

bool SoftKeyboard::OnKeyClicked(const CEGUI::EventArgs& args) {
    const CEGUI::Window* key = static_cast<const CEGUI::WindowEventArgs&>(args).window;
    if (!key) return true;
    const CEGUI::String& name = key->getName();
    if (name == "SK/Back") {
        // The length drops first, then the freed place is zeroed: with three typed, index 2 is
        // cleared.
        if (m_nTyped >= 1) m_szTyped[--m_nTyped] = 0;
        gUILock.SetFieldText(m_nTyped, m_szTyped);
    } else if (name == "SK/Shift") {
        // Shift holds until it is clicked again. It changes the case of the letters in place, so
        // no key moves and the digits and signs stay as they are.
        for (char& c : m_szKeys)
            c = char(m_byShift == 0 ? std::toupper(static_cast<unsigned char>(c))
                                    : std::tolower(static_cast<unsigned char>(c)));
        m_byShift = m_byShift == 0 ? 1 : 0;
        RefreshKeys();
    } else if (name == "SK/Space") {
        // The space key types nothing.
    } else if (KeyIndex(name) >= 0) {
        // A full buffer ignores further characters; Back makes room again.
        if (m_nTyped >= kMaxTyped) return true;
        const CEGUI::String& caption = key->getText();
        if (caption.empty()) return true;
        m_szTyped[m_nTyped++] = char(caption[0]);
        gUILock.SetFieldText(m_nTyped, m_szTyped);
    }
    return true;
}
