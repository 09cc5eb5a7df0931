/*
 * Passes effect settings on to the held Ogre ribbon trail, with colours and widths going to chain
 * 0; without a trail, setters do nothing and queries give an empty name or false.
 */
#include "engine/RibbonTrailWrapper.h"

#include "engine/SceneManager.h"

#include <OgreRibbonTrail.h>

namespace {
// GetName returns a reference, so the case without a trail needs a string that outlives the call.
const std::string g_empty;
}

RibbonTrailWrapper::RibbonTrailWrapper(SDK::IRibbonTrail* trail) {
    if (trail) m_pTrail = trail->GetOgreRibbonTrail();
}

const std::string& RibbonTrailWrapper::GetName() const {
    return m_pTrail ? m_pTrail->getName() : g_empty;
}

void RibbonTrailWrapper::SetVisible(bool visible) {
    if (!m_pTrail || m_pTrail->getVisible() == visible) return;
    m_pTrail->clearAllChains();
    m_pTrail->setVisible(visible);
}

bool RibbonTrailWrapper::IsVisible() const {
    return m_pTrail && m_pTrail->getVisible();
}

void RibbonTrailWrapper::SetTrailLength(float length) {
    if (m_pTrail) m_pTrail->setTrailLength(length);
}

void RibbonTrailWrapper::SetInitialColour(float r, float g, float b) {
    if (m_pTrail) m_pTrail->setInitialColour(0, r, g, b, 1.0f);
}

void RibbonTrailWrapper::SetInitialWidth(float width) {
    if (m_pTrail) m_pTrail->setInitialWidth(0, width);
}

void RibbonTrailWrapper::SetColourChange(float r, float g, float b, float a) {
    // Ogre subtracts these amounts: from the initial alpha of 1, a change of 0.5 reaches zero
    // after 2 seconds.
    if (m_pTrail) m_pTrail->setColourChange(0, r, g, b, a);
}

void RibbonTrailWrapper::SetWidthChange(float change) {
    if (m_pTrail) m_pTrail->setWidthChange(0, change);
}
