#pragma once

#include "app/shell/panel_slots.h"

#include <QList>
#include <QObject>
#include <functional>

// The word panels of the main page (the song words editor, the lyrics), driven by the songs
// room: one shown at a time, toggled by its button. Each is made once by its room's factory.
class HomeWordPanels : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(int index READ index NOTIFY changed)
public:
    enum class Kind
    {
        wordsEdit,
        lyrics
    };
    Q_ENUM(Kind)
    using Factory = std::function<QObject*()>;

    static constexpr double kPanelWidth = 320.0;

    explicit HomeWordPanels(QObject* parent = nullptr);

    void setFactory(Kind kind, Factory factory);
    bool hasOpener(Kind kind) const { return m_slots.hasFactory(kind); }
    QObject* ensure(Kind kind);
    QObject* panelOf(Kind kind) const { return m_slots.panelOf(kind); }
    void toggle(QObject* panel);
    // Hides the group, whichever panel it shows.
    void close();
    bool isShown(const QObject* panel) const;
    bool shown() const { return m_shown; }
    double width() const { return m_width; }
    int index() const { return m_index; }
    const QList<QObject*>& panels() const { return m_slots.panels(); }

Q_SIGNALS:
    void changed();
    void panelsChanged();
    void openersChanged();

private:
    bool m_shown = false;
    double m_width = kPanelWidth;
    int m_index = 0;
    PanelSlots<Kind> m_slots;
};
