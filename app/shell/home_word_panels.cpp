#include "app/shell/home_word_panels.h"

HomeWordPanels::HomeWordPanels(QObject* parent) : QObject(parent) {}

void HomeWordPanels::setFactory(Kind kind, Factory factory)
{
    m_factories.insert(kind, std::move(factory));
    Q_EMIT openersChanged();
}

QObject* HomeWordPanels::ensure(Kind kind)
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
            for (auto& entry : m_panels) {
                if (entry == gone)
                    entry = nullptr;
            }
        });
    }
    if (!m_panels.contains(panel)) {
        m_panels.append(panel);
        Q_EMIT panelsChanged();
    }
    return panel;
}

void HomeWordPanels::toggle(QObject* panel)
{
    const int index = m_panels.indexOf(panel);
    if (index < 0)
        return;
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
    if (!m_shown || !panel)
        return false;
    const int index = m_panels.indexOf(const_cast<QObject*>(panel));
    return index >= 0 && index == m_index;
}
