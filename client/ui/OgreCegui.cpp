/*
 * Connects the game to CEGUI: it loads schemes and layouts, counts shared imagesets, runs the
 * common dialogs, turns window messages into CEGUI input and offers helpers that find windows by
 * name. SetupGUI comes first; it creates the single manager, which registers itself in gpGUI, and
 * then loads the files that supply the root window. Dialogs live in a list, newest last, with
 * their callbacks in a map by window, and clicks, closing and hiding all end in OnDialogButton.
 * Input enters through HandleWindowMessage, which keeps a waiting GBK lead byte between character
 * messages. Most helpers accept a missing window and then do nothing.
 */
#include "ui/OgreCegui.h"
#include "core/XmlText.h"

#include "ui/AlphaHitWindow.h"
#include "ui/ImageAnimator.h"

#include "ui/UIModule.h"
#include "ui/UIServices.h"

#include "core/DebugLog.h"

#include "platform/text/Iconv.h"

#include <CEGUI/CEGUI.h>

#include <tinyxml.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

COgreCegui* gpGUI = nullptr;
const char* const G_Root = "Root";

namespace {

// Texts of the debug log written in the interface's own (UTF-8) encoding.
void LogUtf8(const char* format, const char* argument) {
    // Longer texts are cut to 1023 bytes plus the terminator.
    char text[1024];
    snprintf(text, sizeof text, format, argument);
    DebugPrintUtf8(text);
}

// Null until the CEGUI system exists, so callers test the result before using it.
CEGUI::GUIContext* Context() {
    auto* system = CEGUI::System::getSingletonPtr();
    return system ? &system->getDefaultGUIContext() : nullptr;
}

// Lead bytes of GBK double-byte characters and the byte values that may follow them.
bool IsLeadByte(uint32_t b) {
    return b >= 0x81 && b <= 0xFE;
}
// The range overlaps ASCII letters: 0x41 after a lead byte is half of a character and not an "A".
// InjectChar therefore looks for a waiting lead byte before it looks at the new byte.
bool IsTrailByte(uint32_t b) {
    return b >= 0x40 && b <= 0xFE && b != 0x7F;
}

// Expects the bytes of one character. The result counts only if exactly one 4-byte code point was
// written; a failed or partial conversion gives "?".
uint32_t DecodeGbk(const unsigned char* bytes, size_t length) {
    uint32_t codePoint = 0;
    long written = platform::text::Convert("GBK", "UTF-32LE", bytes, length, &codePoint, sizeof codePoint);
    return written == static_cast<long>(sizeof codePoint) ? codePoint : '?';
}

} // namespace

COgreCegui::COgreCegui() {
    // Only one manager: the window registry, the dialog numbering and the imageset counts are global.
    if (gpGUI) pErrorReporter->ReportAssert("!This", __FILE__, __LINE__, true);
    gpGUI = this;
    ui::WindowRegistry::Install();
}

COgreCegui::~COgreCegui() {
    if (gpGUI == this) gpGUI = nullptr;
}

// A second call returns true without loading again. A missing or malformed GUILoadFile.cfg throws
// out of LoadGUIFiles and through this function, while a false result of LoadGUIFiles is not
// passed on.
bool SetupGUI() {
    if (gpGUI) return true;
    // The constructor stores the object in gpGUI, which is why the local pointer is not kept.
    auto* manager = new (std::nothrow) COgreCegui();
    if (!manager) return false;
    // The game's own window types before the layouts that use them.
    AlphaHitWindowFactory::Register();
    GetAnimatorImageManager();
    manager->LoadGUIFiles();
    if (auto* context = Context()) {
        context->setMouseButtonMultiClickTimeout(0.5f);
        // The window's own cursors show the mouse (the controller switches them); CEGUI draws none of its images,
        // such as an edit box's text cursor, over them.
        context->getMouseCursor().hide();
    }
    return true;
}

// ---- interface files

bool COgreCegui::LoadGUIFiles() {
    if (!CEGUI::System::getSingletonPtr()) return false;
    CEGUI::RawDataContainer raw;
    std::string source;
    try {
        CEGUI::System::getSingleton().getResourceProvider()->loadRawDataContainer("GUILoadFile.cfg", raw, "");
        // Copied, because the provider takes its buffer back before the text is parsed.
        source.assign(reinterpret_cast<const char*>(raw.getDataPtr()), raw.getSize());
        CEGUI::System::getSingleton().getResourceProvider()->unloadRawDataContainer(raw);
    } catch (const CEGUI::Exception&) {
        // Unreadable counts as malformed: there is nothing to set up from.
        throw std::runtime_error("GUILoadFile.cfg format error! exiting.");
    }
    TiXmlDocument document;
    if (!ParseXmlText(document, source) || !document.RootElement())
        throw std::runtime_error("GUILoadFile.cfg format error! exiting.");

    TiXmlElement* root = document.RootElement();
    TiXmlElement* schemes = root->FirstChildElement("schemes");
    TiXmlElement* scheme = schemes ? schemes->FirstChildElement("scheme") : nullptr;
    if (!scheme) return false;
    // Schemes load before the layouts, which need the window types and looks they define. The walk
    // takes each following sibling element whatever its tag, and skips those without a "file"
    // attribute.
    for (TiXmlElement* e = scheme; e; e = e->NextSiblingElement()) {
        if (const char* file = e->Attribute("file")) LoadScheme(file);
    }

    TiXmlElement* layouts = root->FirstChildElement("layouts");
    TiXmlElement* layout = layouts ? layouts->FirstChildElement("layout") : nullptr;
    if (!layout) return false;

    // The first layout is special: it becomes the root sheet and the later ones become its
    // children. If it does not load, nothing can be attached and the function returns false.
    const char* first = layout->Attribute("file");
    CEGUI::Window* sheet = nullptr;
    try {
        if (first) sheet = ui::LoadLayout(first);
    } catch (const CEGUI::Exception& e) {
        DebugPrint("load layout %s failed: %s\n", first, e.getMessage().c_str());
    }
    if (!sheet) return false;
    CEGUI::System::getSingleton().getDefaultGUIContext().setRootWindow(sheet);
    m_pRoot = sheet;

    for (TiXmlElement* e = layout->NextSiblingElement(); e; e = e->NextSiblingElement()) {
        const char* file = e->Attribute("file");
        if (!file) continue;
        DebugPrint("load layout %s\n", file);
        try {
            if (CEGUI::Window* window = ui::LoadLayout(file)) m_pRoot->addChild(window);
        } catch (const CEGUI::Exception& ex) {
            // A missing panel layout leaves its modules without a root; their Create reports it.
            DebugPrint("load layout %s failed: %s\n", file, ex.getMessage().c_str());
        }
    }
    return true;
}

// A failure is only logged, so one bad scheme does not keep the others from loading.
void COgreCegui::LoadScheme(const CEGUI::String& file) {
    try {
        CEGUI::SchemeManager::getSingleton().createFromFile(file);
    } catch (const CEGUI::Exception& e) {
        DebugPrint("load scheme %s failed: %s\n", file.c_str(), e.getMessage().c_str());
    }
}

// The file name doubles as the texture name, so a second request for the same file returns the
// existing texture. Null means the file could not be loaded.
CEGUI::Texture* COgreCegui::CreateTexture(const CEGUI::String& file) {
    auto* renderer = CEGUI::System::getSingleton().getRenderer();
    const CEGUI::String name = file;
    if (renderer->isTextureDefined(name)) return &renderer->getTexture(name);
    try {
        return &renderer->createTexture(name, file, "General");
    } catch (const CEGUI::Exception& e) {
        DebugPrint("create texture %s failed: %s\n", file.c_str(), e.getMessage().c_str());
        // Removes what a failed creation may have left under the name; otherwise the next call
        // would return it as a finished texture.
        if (renderer->isTextureDefined(name)) renderer->destroyTexture(name);
        return nullptr;
    }
}

// ---- imagesets

ui::Imageset* COgreCegui::LoadImageset(const CEGUI::String& file, uint32_t columns, uint32_t rows) {
    // The suffix keeps the grid's texture apart from one CreateTexture makes for the same file:
    // "a.png" here becomes "a.png.FI".
    const CEGUI::String name = file + ".FI";
    if (ui::Imageset* existing = ui::ImagesetManager::Get(name)) {
        // An existing set gains one reference and keeps its grid: the columns and rows of later
        // calls have no effect.
        auto it = m_mapImagesetRefs.find(existing);
        if (it != m_mapImagesetRefs.end())
            ++it->second;
        else
            DebugPrintUtf8("(创建的时候没有计数)\n");
        return existing;
    }

    // A missing picture shows the empty picture, without a message. The Ogre renderer reports a missing file with
    // the engine's own exception, the null renderer with the interface's: both are standard exceptions.
    auto* renderer = CEGUI::System::getSingleton().getRenderer();
    // Tries the file, then the empty picture, both under the requested name. A missing picture is
    // thus remembered like a loaded one, and later calls find the set without trying the file
    // again.
    CEGUI::Texture* texture = nullptr;
    for (const CEGUI::String& source : {file, CEGUI::String("EmptyPic.png")}) {
        try {
            texture = &renderer->createTexture(name, source, "General");
            break;
        } catch (const std::exception&) {
            // The engine's renderer reports a missing file with its own exception; an icon of an item id from the
            // server must not end the client for a picture the media lack.
            if (renderer->isTextureDefined(name)) renderer->destroyTexture(name);
        }
    }
    // Last resort when the empty picture is missing too: a 1 x 1 texture, so that the caller still
    // gets a set with its cells defined.
    if (!texture) texture = &renderer->createTexture(name, CEGUI::Sizef(1, 1));

    ui::Imageset* set = ui::ImagesetManager::Create(name, *texture);
    ui::DefineGridCells(*set, columns, rows);
    m_mapImagesetRefs[set] = 1;
    return set;
}

// Undoes one LoadImageset. After three loads the count is 3; two releases bring it to 1 and the
// third destroys the set. A set without a count is destroyed at once, and null is accepted.
bool COgreCegui::ReleaseImageset(ui::Imageset* set) {
    if (!set) return true;
    auto it = m_mapImagesetRefs.find(set);
    if (it == m_mapImagesetRefs.end()) {
        DebugPrintUtf8("(加载时没有计数? - 已卸载)\n");
        ui::ImagesetManager::Destroy(set);
        return true;
    }
    if (it->second >= 2) {
        --it->second;
        return true;
    }
    // The name is read and the entry erased while the set still exists. An entry left behind would
    // be keyed by a dead pointer, which a later set could get as its address.
    LogUtf8("(count:0 - 已卸载) %s\n", set->getName().c_str());
    m_mapImagesetRefs.erase(it);
    ui::ImagesetManager::Destroy(set);
    return true;
}

// Gives back the reference of the set the image belongs to. If it was the last one, the image goes
// with the set and must not be used afterwards.
bool COgreCegui::ReleaseImageOfImageset(const CEGUI::Image* image) {
    if (!image) return false;
    ui::Imageset* set = ui::ImagesetManager::OfImage(image);
    if (!set) pErrorReporter->ReportAssert("pIS", __FILE__, __LINE__, true);
    return ReleaseImageset(set);
}

// Drops a single reference: the set stays while other users of the file hold theirs.
bool COgreCegui::UnloadImageset(const CEGUI::String& file) {
    if (ui::Imageset* set = ui::ImagesetManager::Get(file + ".FI")) return ReleaseImageset(set);
    DebugPrintUtf8("(并没有加载过)\n");
    return false;
}

// Takes no reference, so the file must have been loaded before and stay loaded while the image is
// used.
CEGUI::Image* COgreCegui::GetGridImage(const CEGUI::String& file, uint32_t column, uint32_t row) {
    ui::Imageset* set = ui::ImagesetManager::Get(file + ".FI");
    if (!set) {
        DebugPrint("Error:picture file not found: %s\n", file.c_str());
        pErrorReporter->ReportAssert("0 && \"图片资源可能不存在查看\"", __FILE__, __LINE__, true);
        return nullptr;
    }
    // GridCellName takes the row first, the opposite of this function's own order.
    return set->getImage(ui::GridCellName(row, column));
}

// Builds the text only: for "a.png" it is "a.png.FI/" followed by the cell name, the same form
// GetImagesetCell looks up. Nothing is loaded or counted.
CEGUI::String& COgreCegui::MakeImageString(CEGUI::String& out, const CEGUI::String& file, uint32_t column,
                                           uint32_t row) {
    out = file + ".FI/" + ui::GridCellName(row, column);
    return out;
}

// ImageManager::get throws for an unknown name, so the cell must lie within the grid; the set must
// not be null.
CEGUI::Image* GetImagesetCell(ui::Imageset* set, uint32_t column, uint32_t row) {
    return &CEGUI::ImageManager::getSingleton().get(set->getName() + "/" + ui::GridCellName(row, column));
}

// -1 stands for a set that has no count, which differs from a set held once.
int32_t COgreCegui::GetImagesetRefCount(const ui::Imageset* set) const {
    auto it = m_mapImagesetRefs.find(set);
    return it == m_mapImagesetRefs.end() ? -1 : it->second;
}

// ---- common dialog

namespace {
// Return's answer: the common dialog in front (modal, else the newest active one) is answered by its default button;
// false when no such dialog shows.
bool ClickDefaultDialogButton(COgreCegui& gui, CEGUI::GUIContext* context) {
    // Dialogs are appended as they open, so the reverse walk meets the newest first.
    const std::list<CEGUI::Window*>& dialogs = gui.GetDialogs();
    CEGUI::Window* front = context ? context->getModalWindow() : nullptr;
    if (!front)
        for (auto it = dialogs.rbegin(); it != dialogs.rend() && !front; ++it)
            if ((*it)->isEffectiveVisible() && (*it)->isActive()) front = *it;
    // A modal window that is not a common dialog ends the search: Return then goes on as an
    // ordinary key.
    if (!front || std::find(dialogs.begin(), dialogs.end(), front) == dialogs.end()) return false;
    CEGUI::Window* ok = gui.GetWindow(front->getName() + "/QD");
    if (!ok || !ok->isEffectiveVisible() || ok->isEffectiveDisabled()) return false;
    CEGUI::WindowEventArgs args(ok);
    // The handlers run inside this call and normally end in destroying the dialog, so neither
    // window is touched afterwards.
    ok->fireEvent(CEGUI::PushButton::EventClicked, args, CEGUI::PushButton::EventNamespace);
    return true;
}
} // namespace

CEGUI::Window* COgreCegui::ShowCommonDialog(const CEGUI::String& text, const CEGUI::String& title,
                                            DialogCallback callback, bool withCancel, bool modal, void* userData,
                                            bool withInput) {
    const int32_t number = m_nDialogCounter;
    const CEGUI::String prefix = "DLG/Dlg" + CEGUI::PropertyHelper<int>::toString(number);
    const CEGUI::String titleName = prefix + "/Title";
    const CEGUI::String textName = prefix + "/Text";
    // The last letters matter: OnDialogButtonClicked takes "D" from "QD" and "X" from "QX" as the
    // answer code.
    const CEGUI::String okName = prefix + "/QD";
    const CEGUI::String cancelName = prefix + "/QX";
    const CEGUI::String editName = prefix + "/edt";

    CEGUI::Window* dialog = nullptr;
    try {
        dialog = ui::LoadLayout("Dialog.layout", prefix);
    } catch (const CEGUI::Exception& e) {
        DebugPrint("load layout Dialog.layout failed: %s\n", e.getMessage().c_str());
    }
    if (!dialog) {
        pErrorReporter->ReportAssert("pDlg && \"通用对话框窗口layout 必须存在\"", __FILE__, __LINE__, true);
        return nullptr;
    }
    LogUtf8("%s创建 ", dialog->getName().c_str());
    if (m_pRoot)
        m_pRoot->addChild(dialog);
    else if (auto* context = Context(); context && context->getRootWindow())
        context->getRootWindow()->addChild(dialog);

    CEGUI::Window* textWindow = GetWindow(textName);
    if (!textWindow) {
        pErrorReporter->ReportAssert("pText && \"Dlgn/Text 必须存在\"", __FILE__, __LINE__, true);
        return nullptr;
    }
    textWindow->setText(text);
    // The frame's own title bar shows the title; the title window carries it too for looks that draw it there.
    dialog->setText(title);
    if (CEGUI::Window* titleWindow = GetWindow(titleName)) titleWindow->setText(title);

    // Without a callback there is no entry in the map, and an answer merely hides and destroys the
    // dialog.
    if (callback) {
        m_mapDialogCallbacks[dialog] = callback;
        if (!GetWindow(okName)) pErrorReporter->ReportAssert("GetWindow(BtnOk)", __FILE__, __LINE__, true);
        if (!GetWindow(cancelName)) pErrorReporter->ReportAssert("GetWindow(BtnCancel)", __FILE__, __LINE__, true);
    }

    // Hiding the dialog from elsewhere counts as closing it, so its callback still gets an answer.
    dialog->subscribeEvent(CEGUI::Window::EventHidden, CEGUI::Event::Subscriber(&COgreCegui::OnDialogClosed, this));
    SubscribeWindowCloseClicked(prefix, CEGUI::Event::Subscriber(&COgreCegui::OnDialogClosed, this));
    DebugPrint("set Event %s, ", okName.c_str());
    SubscribeWindowClicked(okName, CEGUI::Event::Subscriber(&COgreCegui::OnDialogButtonClicked, this));

    CEGUI::Window* cancel = GetWindow(cancelName);
    if (withCancel) {
        DebugPrint("set Event %s, ", cancelName.c_str());
        SubscribeWindowClicked(cancelName, CEGUI::Event::Subscriber(&COgreCegui::OnDialogButtonClicked, this));
    } else {
        if (cancel && cancel->isVisible()) cancel->hide();
        // With the cancel button gone, the remaining button moves to a position of its own.
        if (CEGUI::Window* ok = GetWindow(okName)) ok->setXPosition(CEGUI::UDim(0, 151));
    }

    dialog->setAlwaysOnTop(true);
    dialog->activate();
    dialog->show();
    if (modal) dialog->setModalState(true);

    CEGUI::Window* edit = GetWindow(editName);
    if (withInput) {
        textWindow->setHeight(CEGUI::UDim(0, 86));
        if (edit) {
            edit->show();
            // FindDialogEdit looks for this ID, so the two numbers must stay the same.
            edit->setID(10);
            // Typing into the dialog is text, not game keys, like in every other edit box.
            HookEditBoxFocus(edit);
        }
    } else {
        textWindow->setHeight(CEGUI::UDim(0, 115));
        if (edit) edit->hide();
    }

    DebugPrint(" ptr: %p, data:%d\n", static_cast<void*>(dialog), number);
    // Handed to the callback with the answer. The dialog does not own what it points to.
    dialog->setUserData(userData);
    ++m_nDialogCounter;
    m_lstDialogs.push_back(dialog);
    return dialog;
}

// For "DLG/Dlg3/QD" the code is "D". The dialog is then the nearest ancestor whose name begins
// with "DLG/".
bool COgreCegui::OnDialogButtonClicked(const CEGUI::EventArgs& args) {
    CEGUI::Window* button = static_cast<const CEGUI::WindowEventArgs&>(args).window;
    const CEGUI::String& name = button->getName();
    char code[2] = {name.empty() ? '\0' : static_cast<char>(name[name.length() - 1]), '\0'};
    CEGUI::Window* dialog = button->getParent();
    for (;;) {
        if (!dialog) {
            pErrorReporter->ReportAssert("pDlg && \"通用对话框窗口(DLG/Dlg) layout 必须存在\"", __FILE__, __LINE__,
                                         true);
            return true;
        }
        const CEGUI::String& ancestor = dialog->getName();
        if (ancestor.compare(0, 4, "DLG/") == 0) break;
        // At the root the button turned out to lie in no dialog; the click is reported and counts
        // as handled.
        if (ancestor.compare(0, 4, "Root") == 0) {
            pErrorReporter->ReportAssert("*((int*)Name) !=0x746F6F52 && \"something bad happens\"", __FILE__, __LINE__,
                                         true);
            return true;
        }
        dialog = dialog->getParent();
    }
    return OnDialogButton(dialog, code);
}

// Serves both the Hidden event and the frame's close button. The code is that of the cancel
// button, so a callback cannot tell closing from cancelling.
bool COgreCegui::OnDialogClosed(const CEGUI::EventArgs& args) {
    CEGUI::Window* window = static_cast<const CEGUI::WindowEventArgs&>(args).window;
    if (!window) return false;
    return OnDialogButton(window, "X");
}

// Answers a dialog once, hides it and sweeps the list. "D" gives the callback 0, "X" gives 1 and
// other codes give 2.
bool COgreCegui::OnDialogButton(CEGUI::Window* dialog, const char* code) {
    // Hiding the dialog below raises its Hidden event, which comes back here: the dialog is answered already.
    if (m_setAnswering.count(dialog)) return true;
    m_setAnswering.insert(dialog);
    auto it = m_mapDialogCallbacks.find(dialog);
    if (it != m_mapDialogCallbacks.end()) {
        // Copied out, because the entry is erased before the call.
        DialogCallback callback = it->second;
        if (!callback) pErrorReporter->ReportAssert("CallBackFunction", __FILE__, __LINE__, true);
        const int32_t result = code[0] == 'D' ? 0 : code[0] == 'X' ? 1 : 2;
        // The callback runs once per dialog, whatever code answered it: hiding it must not answer again with
        // "closed". (The dialog's subscriptions stay: they may be firing right now, and go with the window.)
        m_mapDialogCallbacks.erase(it);
        try {
            callback(result, dialog, dialog->getUserData());
        } catch (...) {
            // Without this a throwing callback would leave the dialog marked as being answered,
            // and later clicks on it would be ignored.
            m_setAnswering.erase(dialog);
            throw;
        }
    }
    dialog->hide();
    dialog->deactivate();
    dialog->setAlwaysOnTop(false);
    dialog->setModalState(false);
    m_setAnswering.erase(dialog);

    auto& wm = CEGUI::WindowManager::getSingleton();
    // Removes each dialog that is hidden by now, not just this one; a dialog the callback opened
    // is visible and stays. destroyWindow only queues the window for deletion, so the button whose
    // event is still running is not freed under its handler.
    for (auto d = m_lstDialogs.begin(); d != m_lstDialogs.end();) {
        if (*d && !(*d)->isVisible()) {
            m_mapDialogCallbacks.erase(*d);
            wm.destroyWindow(*d);
            d = m_lstDialogs.erase(d);
        } else {
            ++d;
        }
    }
    return true;
}

// Destroys dialogs that are already hidden, without calling their callbacks. With hideFirstVisible
// it also closes the oldest visible dialog and stops there, so one call closes at most one visible
// dialog.
void COgreCegui::CloseDialogs(bool hideFirstVisible) {
    auto& wm = CEGUI::WindowManager::getSingleton();
    // Walks a copy and looks each entry up again, since destroying and hiding change the real list
    // on the way.
    const std::list<CEGUI::Window*> snapshot = m_lstDialogs;
    for (CEGUI::Window* dialog : snapshot) {
        auto it = std::find(m_lstDialogs.begin(), m_lstDialogs.end(), dialog);
        if (it == m_lstDialogs.end() || !dialog) continue;
        if (dialog->isVisible()) {
            if (!hideFirstVisible) continue;
            // Its Hidden event answers the callback with "closed" and sweeps the hidden dialogs.
            dialog->hide();
            return;
        }
        m_mapDialogCallbacks.erase(dialog);
        wm.destroyWindow(dialog);
        m_lstDialogs.erase(it);
    }
}

CEGUI::Window* COgreCegui::GetWindow(const CEGUI::String& name) const {
    return ui::FindWindow(name);
}

bool COgreCegui::IsMouseOverRoot() const {
    return UIModuleManager::IsMouseOverRoot();
}

// ---- input

uint32_t COgreCegui::VirtualKeyToCeguiKey(uint32_t virtualKey) {
    // Keys not listed give 0, which HandleWindowMessage reports as not handled. Letters and digits
    // are not listed: typed text comes in through WM_CHAR.
    switch (virtualKey) {
    case VK_BACK:
        return CEGUI::Key::Backspace;
    case VK_TAB:
        return CEGUI::Key::Tab;
    case VK_RETURN:
        return CEGUI::Key::Return;
    // The plain codes do not say which side was pressed, so they count as the left key.
    case VK_SHIFT:
    case VK_LSHIFT:
        return CEGUI::Key::LeftShift;
    case VK_RSHIFT:
        return CEGUI::Key::RightShift;
    case VK_CONTROL:
    case VK_LCONTROL:
        return CEGUI::Key::LeftControl;
    case VK_RCONTROL:
        return CEGUI::Key::RightControl;
    case VK_CAPITAL:
        return CEGUI::Key::Capital;
    case VK_ESCAPE:
        return CEGUI::Key::Escape;
    case VK_PRIOR:
        return CEGUI::Key::PageUp;
    case VK_NEXT:
        return CEGUI::Key::PageDown;
    case VK_END:
        return CEGUI::Key::End;
    case VK_HOME:
        return CEGUI::Key::Home;
    case VK_LEFT:
        return CEGUI::Key::ArrowLeft;
    case VK_UP:
        return CEGUI::Key::ArrowUp;
    case VK_RIGHT:
        return CEGUI::Key::ArrowRight;
    case VK_DOWN:
        return CEGUI::Key::ArrowDown;
    case VK_INSERT:
        return CEGUI::Key::Insert;
    case VK_DELETE:
        return CEGUI::Key::Delete;
    default:
        return 0;
    }
}

bool COgreCegui::HandleWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
    return HandleWindowMessage(message, wParam, lParam);
}

// True means the interface took the message; false leaves it to the caller.
bool COgreCegui::HandleWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    CEGUI::GUIContext* context = Context();
    if (!context) return false;

    // A lead byte waits only for the very next character: anything else between means its trail byte was lost.
    if (m_nLeadByte && message != WM_CHAR) {
        // Only keyboard and mouse messages drop the waiting byte. Others, such as a repaint or a
        // timer, may arrive between the two halves of a character and leave it in place.
        switch (message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
        case WM_KEYUP:
        case WM_SYSKEYUP:
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
        case WM_MBUTTONUP:
        case WM_MOUSEWHEEL:
            DebugPrint("dropped lead byte 0x%02X without its trail byte\n", static_cast<unsigned>(m_nLeadByte));
            m_nLeadByte = 0;
            break;
        default:
            break;
        }
    }

    switch (message) {
    case WM_MOVE:
    case WM_SIZE:
        // A minimised window reports a size of 0 x 0, which is not passed on as a display size.
        if (message == WM_SIZE && LOWORD(lParam) && HIWORD(lParam))
            CEGUI::System::getSingleton().notifyDisplaySizeChanged(CEGUI::Sizef(LOWORD(lParam), HIWORD(lParam)));
        context->markAsDirty();
        return true;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
        // Return answers the common dialog in front (the modal one, else the newest active one) with its default
        // button, as a click on it.
        if (wParam == VK_RETURN && ClickDefaultDialogButton(*this, context)) return true;
        // Control with A selects the whole text of the edit box that has the focus (the interface library's edit box
        // knows no such key).
        if (wParam == 'A' && (GetKeyState(VK_CONTROL) & 0x8000) && context->getRootWindow())
            if (auto* edit = dynamic_cast<CEGUI::Editbox*>(context->getRootWindow()->getActiveChild());
                edit && edit->hasInputFocus()) {
                edit->setSelection(0, edit->getText().length());
                return true;
            }
        uint32_t scan = VirtualKeyToCeguiKey(static_cast<uint32_t>(wParam));
        // False both for a key without a CEGUI code and for one no window used, so the game can
        // still act on it.
        return scan && context->injectKeyDown(static_cast<CEGUI::Key::Scan>(scan));
    }
    case WM_KEYUP:
    case WM_SYSKEYUP: {
        uint32_t scan = VirtualKeyToCeguiKey(static_cast<uint32_t>(wParam));
        return scan && context->injectKeyUp(static_cast<CEGUI::Key::Scan>(scan));
    }
    case WM_CHAR:
        // Characters arrive one byte at a time, so a Chinese character takes two of these
        // messages; InjectChar joins them.
        return InjectChar(static_cast<uint32_t>(wParam & 0xFF));
    case WM_MOUSEMOVE:
        m_bMouseIn = true;
        return InjectMousePosition(lParam);
    // A button message carries the pointer's position: the click lands there even when a move was not seen.
    case WM_LBUTTONDOWN:
        InjectMousePosition(lParam);
        context->injectMouseButtonDown(CEGUI::LeftButton);
        return true;
    case WM_RBUTTONDOWN:
        InjectMousePosition(lParam);
        context->injectMouseButtonDown(CEGUI::RightButton);
        return true;
    case WM_MBUTTONDOWN:
        InjectMousePosition(lParam);
        context->injectMouseButtonDown(CEGUI::MiddleButton);
        return true;
    case WM_LBUTTONUP:
        InjectMousePosition(lParam);
        context->injectMouseButtonUp(CEGUI::LeftButton);
        // Follows the injected release, so the windows' own handlers for it have run by then.
        ui::GetServices().dropIconStuckToMouse();
        return true;
    case WM_RBUTTONUP:
        InjectMousePosition(lParam);
        context->injectMouseButtonUp(CEGUI::RightButton);
        return true;
    case WM_MBUTTONUP:
        InjectMousePosition(lParam);
        context->injectMouseButtonUp(CEGUI::MiddleButton);
        return true;
    case WM_MOUSEWHEEL:
        // One wheel notch is 120, which becomes a change of 1.2. No position is injected, as this
        // message carries screen coordinates and not client ones.
        context->injectMouseWheelChange(GET_WHEEL_DELTA_WPARAM(wParam) * 0.01f);
        return true;
    default:
        break;
    }
    // The non-client area and leaving the window (no message numbers of their own in the window layer yet).
    constexpr UINT kNcMouseMove = 0x00A0, kMouseLeave = 0x02A3;
    if (message == kNcMouseMove || message == kMouseLeave) {
        // Stays false until the next WM_MOUSEMOVE sets it again.
        m_bMouseIn = false;
        return true;
    }
    return false;
}

// Turns a byte stream into code points. The bytes 0xD6 0xD0 take two calls: the first stores 0xD6
// and returns true, the second injects U+4E2D.
bool COgreCegui::InjectChar(uint32_t byte) {
    CEGUI::GUIContext* context = Context();
    if (!context) return false;
    byte &= 0xFF;
    // Outside double-byte mode the byte is passed on as the code point itself.
    if (!m_bDoubleByteInput) return context->injectChar(byte);

    uint32_t codePoint = byte;
    if (m_nLeadByte) {
        if (IsTrailByte(byte)) {
            const unsigned char pair[2] = {static_cast<unsigned char>(m_nLeadByte), static_cast<unsigned char>(byte)};
            // Cleared before the injection, whose handlers may run other code.
            m_nLeadByte = 0;
            return context->injectChar(DecodeGbk(pair, 2));
        }
        // Not a trail byte: the lead byte lost its partner; this byte stands on its own.
        DebugPrint("dropped lead byte 0x%02X before 0x%02X\n", static_cast<unsigned>(m_nLeadByte), byte);
        // With 0xD6 waiting, a space (0x20) ends up here: the lead byte is dropped and the space
        // is still typed below.
        m_nLeadByte = 0;
    }
    // Values up to 127 are the same in GBK and Unicode and need no conversion.
    if (byte > 127) {
        if (IsLeadByte(byte)) {
            m_nLeadByte = static_cast<int32_t>(byte);
            return true;
        }
        // Only 0x80 and 0xFF get here: above 127 but not lead bytes. If the conversion rejects
        // them, "?" is typed.
        const unsigned char single = static_cast<unsigned char>(byte);
        codePoint = DecodeGbk(&single, 1);
    }
    return context->injectChar(codePoint);
}

// Forgets half a character and the mouse's presence, so that the next input starts afresh.
void COgreCegui::ClearInputState() {
    m_nLeadByte = 0;
    m_bMouseIn = false;
}

bool InjectMousePosition(LPARAM lParam) {
    auto* system = CEGUI::System::getSingletonPtr();
    if (!system) return true;
    system->getDefaultGUIContext().injectMousePosition(static_cast<float>(LOWORD(static_cast<uintptr_t>(lParam))),
                                                       static_cast<float>(HIWORD(static_cast<uintptr_t>(lParam))));
    ui::CursorWindow::Follow();
    return true;
}

// ---- window helpers

CEGUI::Window* GetRootWindow() {
    return ui::FindWindow(G_Root);
}

// Finds or creates a full-size layer behind the root's other children. Null while there is no root
// window or no window manager.
CEGUI::Window* GetSceneLayer() {
    static const CEGUI::String kName = "SceneLayer";
    CEGUI::Window* root = GetRootWindow();
    if (!root) return nullptr;
    CEGUI::Window* layer = ui::FindWindow(kName);
    // A layer that exists under another parent, or under none, falls through and is attached to
    // the present root.
    if (layer && layer->getParent() == root) return layer;
    if (!layer) {
        CEGUI::WindowManager* manager = CEGUI::WindowManager::getSingletonPtr();
        if (!manager) return nullptr;
        layer = manager->createWindow("DefaultWindow", kName);
        layer->setArea(CEGUI::URect(CEGUI::UDim(0, 0), CEGUI::UDim(0, 0), CEGUI::UDim(1, 0), CEGUI::UDim(1, 0)));
        // Lets the mouse reach what lies behind the layer, which covers the whole root.
        layer->setMousePassThroughEnabled(true);
        layer->setRiseOnClickEnabled(false);
    }
    root->addChild(layer);
    // moveToBack does nothing while z-ordering is off, so a layer that is attached again needs it
    // switched on for this moment.
    layer->setZOrderingEnabled(true);
    layer->moveToBack();
    // From here on nothing raises it: a child's activation brings its parent forward only where z-ordering is on.
    layer->setZOrderingEnabled(false);
    return layer;
}

// A window that already has the name is returned as it is: its parent and type are not compared
// with the arguments.
CEGUI::Window* GetOrCreateChildWindow(const CEGUI::String& name, CEGUI::Window* parent, const CEGUI::String& type) {
    if (CEGUI::Window* existing = ui::FindWindow(name)) return existing;
    // Without the interface (a server message before it or after it) there is nothing to create.
    CEGUI::WindowManager* manager = CEGUI::WindowManager::getSingletonPtr();
    if (!manager) return nullptr;
    CEGUI::Window* window = manager->createWindow(type, name);
    // Without a parent the window goes under the root window. If there is none either, it stays
    // unattached and is not drawn.
    if (!parent) {
        if (auto* context = Context()) parent = context->getRootWindow();
    }
    if (parent) parent->addChild(window);
    return window;
}

CEGUI::Window* CreateDefaultWindow(const CEGUI::String& name, CEGUI::Window* parent) {
    return GetOrCreateChildWindow(name, parent, "DefaultWindow");
}

// Each UDim holds a relative part besides the pixels, and both are applied as given.
void SetWindowPixelSize(CEGUI::Window* window, const CEGUI::UDim& width, const CEGUI::UDim& height) {
    if (window) window->setSize(CEGUI::USize(width, height));
}

void SetWindowPosition(CEGUI::Window* window, const CEGUI::UDim& x, const CEGUI::UDim& y) {
    if (window) window->setPosition(CEGUI::UVector2(x, y));
}

// This and the similar helpers below differ only in the event they name.
void SubscribeMouseEnters(CEGUI::Window* w, const CEGUI::Event::Subscriber& s) {
    SubscribeEventIfAbsent(w, CEGUI::Window::EventMouseEntersSurface, s);
}
void SubscribeMouseLeaves(CEGUI::Window* w, const CEGUI::Event::Subscriber& s) {
    SubscribeEventIfAbsent(w, CEGUI::Window::EventMouseLeavesSurface, s);
}
void SubscribeMouseClick(CEGUI::Window* w, const CEGUI::Event::Subscriber& s) {
    SubscribeEventIfAbsent(w, CEGUI::Window::EventMouseClick, s);
}
void SubscribeMouseMove(CEGUI::Window* w, const CEGUI::Event::Subscriber& s) {
    SubscribeEventIfAbsent(w, CEGUI::Window::EventMouseMove, s);
}
void SubscribeActivated(CEGUI::Window* w, const CEGUI::Event::Subscriber& s) {
    SubscribeEventIfAbsent(w, CEGUI::Window::EventActivated, s);
}
void SubscribeDeactivated(CEGUI::Window* w, const CEGUI::Event::Subscriber& s) {
    SubscribeEventIfAbsent(w, CEGUI::Window::EventDeactivated, s);
}
void SubscribeDragDropItemDropped(CEGUI::Window* w, const CEGUI::Event::Subscriber& s) {
    SubscribeEventIfAbsent(w, CEGUI::Window::EventDragDropItemDropped, s);
}
void SubscribeCloseClicked(CEGUI::Window* w, const CEGUI::Event::Subscriber& s) {
    SubscribeEventIfAbsent(w, CEGUI::FrameWindow::EventCloseClicked, s);
}
void SubscribeClicked(CEGUI::Window* w, const CEGUI::Event::Subscriber& s) {
    SubscribeEventIfAbsent(w, CEGUI::PushButton::EventClicked, s);
}
void SubscribeCheckStateChanged(CEGUI::Window* w, const CEGUI::Event::Subscriber& s) {
    SubscribeEventIfAbsent(w, CEGUI::ToggleButton::EventSelectStateChanged, s);
}

// Uses SubscribeEvent, unlike the helpers above, and depends on the root window being there when
// it is called.
void SubscribeRootMouseEnters(const CEGUI::Event::Subscriber& subscriber) {
    SubscribeEvent(GetRootWindow(), CEGUI::Window::EventMouseEntersSurface, subscriber);
}

// An unknown name is passed over silently, so the layout must be loaded before its windows are
// subscribed to.
void SubscribeWindowEvent(const CEGUI::String& name, const CEGUI::String& event,
                          const CEGUI::Event::Subscriber& subscriber) {
    if (CEGUI::Window* window = ui::FindWindow(name)) SubscribeEventIfAbsent(window, event, subscriber);
}

bool StringEquals(const CEGUI::String& text, const char* other) {
    return other && text == other;
}

// getActiveChild gives null for an inactive window, so the walk ends at the first active one and
// returns the active window found below it, or that window itself.
CEGUI::Window* GetActiveChildWindow() {
    auto* wm = CEGUI::WindowManager::getSingletonPtr();
    if (!wm) return nullptr;
    for (auto it = wm->getIterator(); !it.isAtEnd(); ++it) {
        CEGUI::Window* window = it.getCurrentValue();
        if (!wm->isAlive(window)) continue;
        if (CEGUI::Window* active = window->getActiveChild()) return active;
    }
    return nullptr;
}

void SubscribeButtonClicked(CEGUI::Window* window, const CEGUI::Event::Subscriber& subscriber) {
    SubscribeEventIfAbsent(window, CEGUI::PushButton::EventClicked, subscriber);
}

void SubscribeWindowCloseClicked(const CEGUI::String& name, const CEGUI::Event::Subscriber& subscriber) {
    SubscribeWindowEvent(name, CEGUI::FrameWindow::EventCloseClicked, subscriber);
}

void SubscribeWindowClicked(const CEGUI::String& name, const CEGUI::Event::Subscriber& subscriber) {
    SubscribeWindowEvent(name, CEGUI::PushButton::EventClicked, subscriber);
}

void ResetAllEventFunctions(const CEGUI::String& name) {
    if (CEGUI::Window* window = ui::FindWindow(name)) {
        // Removes the subscriptions of all modules on this window, not just those of the caller.
        window->removeAllEvents();
        return;
    }
    if (auto* logger = CEGUI::Logger::getSingletonPtr())
        logger->logEvent("ResetAllEventFunctions:: Window:" + name + " was not found", CEGUI::Informative);
}

// The window keeps the bare pointer: the caller remains the owner and must keep the data alive
// while it can be read back.
void SetWindowUserData(const CEGUI::String& name, void* data) {
    if (!CEGUI::WindowManager::getSingletonPtr()) pErrorReporter->ReportAssert("pWndMgr", __FILE__, __LINE__, true);
    if (CEGUI::Window* window = ui::FindWindow(name)) window->setUserData(data);
}

void* GetWindowUserData(const CEGUI::String& name) {
    if (!CEGUI::WindowManager::getSingletonPtr()) pErrorReporter->ReportAssert("pWndMgr", __FILE__, __LINE__, true);
    CEGUI::Window* window = ui::FindWindow(name);
    return window ? window->getUserData() : nullptr;
}

CEGUI::String GetWindowUserString(const CEGUI::String& name, const CEGUI::String& key) {
    if (!CEGUI::WindowManager::getSingletonPtr()) pErrorReporter->ReportAssert("pWndMgr", __FILE__, __LINE__, true);
    CEGUI::Window* window = ui::FindWindow(name);
    // getUserString throws for an undefined key, hence the test first. An empty result can mean no
    // such window, no such key or an empty value.
    if (!window || !window->isUserStringDefined(key)) return "";
    CEGUI::String value = window->getUserString(key);
    DebugPrintUtf8((std::string(value.c_str()) + "\n").c_str());
    return value;
}

// Tells whether there is something to scroll. Page 100 and document 250 return 250 and change
// nothing; page 300 and document 250 set the page to 250 and return 0. Sizes are compared as whole
// numbers, so fractions do not count.
int32_t FitScrollbarPageSize(CEGUI::Scrollbar* scrollbar) {
    if (!scrollbar) return 0;
    const int32_t page = static_cast<int32_t>(scrollbar->getPageSize());
    const int32_t document = static_cast<int32_t>(scrollbar->getDocumentSize());
    if (page < document) return document;
    scrollbar->setPageSize(scrollbar->getDocumentSize());
    return 0;
}

// Searches depth first for the ID ShowCommonDialog gives the input box: each child itself, then
// all below it. A null dialog gives null, as the loop condition tests it.
CEGUI::Window* COgreCegui::FindDialogEdit(CEGUI::Window* dialog) {
    for (size_t i = 0; dialog && i < dialog->getChildCount(); ++i) {
        CEGUI::Window* child = dialog->getChildAtIdx(i);
        if (child->getID() == 10) return child;
        if (CEGUI::Window* nested = child->getChildRecursive(10)) return nested;
    }
    return nullptr;
}
