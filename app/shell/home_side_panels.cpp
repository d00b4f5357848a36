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
    m_factories.insert(kind, std::move(factory));
    Q_EMIT openersChanged();
}

QObject* HomeSidePanels::ensure(Kind kind)
{
    QObject* panel = m_slots.value(kind);
    if (!panel) {
        const auto factory = m_factories.value(kind);
        if (!factory)
            return nullptr;
        panel = factory();
        if (!panel)
            return nullptr;
        m_slots.insert(kind, panel);
        connect(panel, &QObject::destroyed, this, [this](QObject* gone) {
            // Keep the indices of the other panels: the slot of a dead panel stays, empty.
            for (auto& entry : m_panels) {
                if (entry == gone)
                    entry = nullptr;
            }
            m_hideHooks.remove(gone);
        });
    }
    if (!m_panels.contains(panel)) {
        m_panels.append(panel);
        Q_EMIT panelsChanged();
    }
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
    const bool sideMenu = panel && panel == m_slots.value(Kind::sideMenu);
    if (sideMenu)
        return kSideMenuWidth;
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
    const int index = m_panels.indexOf(panel);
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
    setState(false, m_width, m_index);
    if (m_index >= 0 && m_index < m_panels.size()) {
        const auto hook = m_hideHooks.value(m_panels.at(m_index));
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
    const int index = m_panels.indexOf(const_cast<QObject*>(panel));
    return index >= 0 && index == m_index;
}

QObject* HomeSidePanels::shownPanel() const
{
    if (!m_shown || m_index < 0 || m_index >= m_panels.size())
        return nullptr;
    return m_panels.at(m_index);
}
