// The null-renderer interface shared by the interface tests: one CEGUI system and one manager for the whole run, with
// the game's interface files loaded, and a fixture that removes what each test added under the root sheet.
#pragma once

#include "ui/OgreCegui.h"
#include "ui/UIModule.h"

#include <CEGUI/CEGUI.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace uitest {

// The media root of the build; "General" is pointed elsewhere by tests that bring their own pictures.
std::string MediaRoot();
// A fresh empty folder below the system's temporary folder, removed when the run ends.
std::string MakeTempFolder();
// Writes an RGBA picture of one colour.
void WritePng(const std::string& path, unsigned width, unsigned height, unsigned rgba = 0xFF8040FF);
void WriteText(const std::string& path, const std::string& text);
// Reads the resource groups back to the build's media tree.
void RestoreResourceGroups();

CEGUI::Window* MakeWindow(const char* type, const char* name, CEGUI::Window* parent = nullptr);
void FireEvent(CEGUI::Window* window, const CEGUI::String& event, const CEGUI::String& eventNamespace);

class GuiTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    CEGUI::Window* Root() const { return gpGUI->GetRootWindow(); }

private:
    std::vector<CEGUI::Window*> m_before;
};

} // namespace uitest
