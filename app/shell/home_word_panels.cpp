/*
 * Shows at most one panel of the group at a time by pairing a visible flag with an index into the
 * made-once list of PanelSlots.
 */
#include "app/shell/home_word_panels.h"

HomeWordPanels::HomeWordPanels(QObject* parent) : QObject(parent) {}

void HomeWordPanels::setFactory(Kind kind, Factory factory)
{
    m_slots.setFactory(kind, std::move(factory));
    Q_EMIT openersChanged();
}

QObject* HomeWordPanels::ensure(Kind kind)
{
    bool appended = false;
    QObject* panel = m_slots.ensure(kind, this, {}, &appended);
    if (appended)
        Q_EMIT panelsChanged();
    return panel;
}

void HomeWordPanels::toggle(QObject* panel)
{
    const int index = m_slots.panels().indexOf(panel);
    if (index < 0)
        return;
    // With panel 0 shown, toggling panel 1 switches straight to it; toggling 1 again hides the
    // group but keeps index 1.
    if (m_shown && m_index == index)
        m_shown = false;
    else {
        m_shown = true;
        m_index = index;
    }
    Q_EMIT changed();
}

void HomeWordPanels::close()
{
    if (!m_shown)
        return;
    m_shown = false;
    Q_EMIT changed();
}

bool HomeWordPanels::isShown(const QObject* panel) const
{
    // The index starts at 0 and outlives hiding, so without the flag a hidden panel would count as
    // shown.
    if (!m_shown || !panel)
        return false;
    const int index = m_slots.panels().indexOf(const_cast<QObject*>(panel));
    return index >= 0 && index == m_index;
}
