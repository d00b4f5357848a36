#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <functional>

// The made-once panels of one group of the main page: a room registers the factory of its kind
// of panel, the first opening makes the panel into its slot and appends it to the group's list,
// where it keeps its index for good. A panel that dies leaves its place in the list empty, so
// the indices of the others stay.
template <typename Kind> class PanelSlots
{
public:
    using Factory = std::function<QObject*()>;

    void setFactory(Kind kind, Factory factory) { m_factories.insert(kind, std::move(factory)); }
    bool hasFactory(Kind kind) const { return m_factories.contains(kind); }
    bool hasSlot(Kind kind) const { return m_slots.contains(kind); }
    QObject* panelOf(Kind kind) const { return m_slots.value(kind); }
    const QList<QObject*>& panels() const { return m_panels; }

    // Makes the panel once and appends it to the list; appended says whether the list grew.
    // gone runs with a panel that died, after its place was emptied. Null without a factory.
    QObject* ensure(Kind kind, QObject* context, std::function<void(QObject*)> gone, bool* appended)
    {
        *appended = false;
        QObject* panel = m_slots.value(kind);
        if (!panel) {
            const auto factory = m_factories.value(kind);
            if (!factory)
                return nullptr;
            panel = factory();
            if (!panel)
                return nullptr;
            m_slots.insert(kind, panel);
            QObject::connect(panel, &QObject::destroyed, context, [this, gone](QObject* dead) {
                for (auto& entry : m_panels) {
                    if (entry == dead)
                        entry = nullptr;
                }
                if (gone)
                    gone(dead);
            });
        }
        if (!m_panels.contains(panel)) {
            m_panels.append(panel);
            *appended = true;
        }
        return panel;
    }

private:
    QList<QObject*> m_panels;
    QMap<Kind, Factory> m_factories;
    QMap<Kind, QPointer<QObject>> m_slots;
};
