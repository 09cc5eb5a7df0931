// The base of the panels whose windows are not drawn yet: a UIModule that is created, reset and shown like every
// module, with or without its root window in the layouts, and that knows whether it is shown either way. The
// panel's own drawing lands in the subclass later without moving its callers.
#pragma once

#include "ui/UIModule.h"

class LeastPanel : public UIModule {
public:
    using UIModule::UIModule;

    // The root is bound when the layouts have it; creation succeeds without it.
    bool Create() override {
        if (BindRootWindow()) RegisterEditBoxes(m_pRoot);
        return OnCreate();
    }
    void Reset() override {
        m_bShown = false;
        UIModule::Reset();
    }
    bool Show() override {
        if (!CanShow()) return false;
        if (m_pRoot) {
            UIModule::Show();
            return true;
        }
        OnBeforeShow();
        m_bShown = true;
        OnShow();
        return true;
    }
    // Hides the panel; OnHide runs once per hide whether the root exists or not.
    bool Hide() {
        if (m_pRoot) return UIModule::Hide();
        if (!m_bShown) return false;
        m_bShown = false;
        OnHide();
        return true;
    }
    bool Toggle() { return IsShown() ? Hide() : Show(); }
    // With a root its visibility (its close button and Escape hide it too), without one the panel's own flag.
    bool IsShown() const { return m_pRoot ? UIModule::IsVisible() : m_bShown; }

private:
    bool m_bShown = false;
};
