/*
 * Keeps the shown flag, width and index of the side panels together and changes them in setState,
 * which signals only when one of them differs. ensure makes a panel, show toggles it, and open
 * does both in turn. A new layout width recomputes the width of the panel on show.
 */
#include "app/shell/home_side_panels.h"

HomeSidePanels::HomeSidePanels(QObject* parent) : QObject(parent) {}

void HomeSidePanels::setLayoutWidth(double width)
{
    m_layoutWidth = width;
    // A full-width panel stays full width in the new size.
    if (m_shown)
        setState(true, widthFor(shownPanel()), m_index);
}

void HomeSidePanels::setFactory(Kind kind, Factory factory)
{
    m_slots.setFactory(kind, std::move(factory));
    Q_EMIT openersChanged();
}

QObject* HomeSidePanels::ensure(Kind kind)
{
    bool appended = false;
    // Hooks are keyed by address, so a dead panel's entry has to go before a new object at the
    // same address could inherit it.
    QObject* panel = m_slots.ensure(
        kind, this, [this](QObject* dead) { m_hideHooks.remove(dead); }, &appended);
    if (appended)
        Q_EMIT panelsChanged();
    return panel;
}

QObject* HomeSidePanels::open(Kind kind)
{
    QObject* panel = ensure(kind);
    if (panel)
        show(panel);
    return panel;
}

double HomeSidePanels::widthFor(const QObject* panel) const
{
    const bool sideMenu = panel && panel == m_slots.panelOf(Kind::sideMenu);
    if (sideMenu)
        return kSideMenuWidth;
    // A layout of 800 gives a panel 320, while 500 gives the full 500 and 400 gives 400.
    return m_layoutWidth > kFullWidthLimit ? kPanelWidth : m_layoutWidth;
}

void HomeSidePanels::setState(bool shown, double width, int index)
{
    if (shown == m_shown && width == m_width && index == m_index)
        return;
    m_shown = shown;
    m_width = width;
    m_index = index;
    Q_EMIT changed();
}

void HomeSidePanels::show(QObject* panel)
{
    const int index = m_slots.panels().indexOf(panel);
    // A panel that did not come through ensure is not in the list and is ignored.
    if (index < 0)
        return;
    const double width = widthFor(panel);
    // The width is set whether the panel shows or hides.
    if (m_shown && m_index == index) {
        setState(false, width, index);
        return;
    }
    setState(true, width, index);
}

void HomeSidePanels::hide()
{
    // Width and index are kept, so the panel can still be found for its hook below.
    setState(false, m_width, m_index);
    if (m_index >= 0 && m_index < m_slots.panels().size()) {
        // value returns a copy, so a hook may replace its own entry while it runs.
        const auto hook = m_hideHooks.value(m_slots.panels().at(m_index));
        if (hook)
            hook();
    }
}

void HomeSidePanels::setHideHook(QObject* panel, std::function<void()> hook)
{
    if (panel)
        m_hideHooks.insert(panel, std::move(hook));
}

bool HomeSidePanels::isActive(const QObject* panel) const
{
    if (!m_shown || !panel)
        return false;
    // The cast only satisfies the list's element type; the pointer is compared, not used.
    const int index = m_slots.panels().indexOf(const_cast<QObject*>(panel));
    return index >= 0 && index == m_index;
}

QObject* HomeSidePanels::shownPanel() const
{
    if (!m_shown || m_index < 0 || m_index >= m_slots.panels().size())
        return nullptr;
    return m_slots.panels().at(m_index);
}
