#pragma once

#include "app/shell/panel_slots.h"

#include <QList>
#include <QObject>
#include <functional>

class HomeSidePanels;
class HomeWordPanels;

// The main pages of the window: the home tabs page first, made on first use, and the pages the
// side menu opens over it. Opening a page hides the side and word panels.
class HomeMainPages : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int index READ index NOTIFY changed)
public:
    enum class Kind
    {
        homeTabs,
        songLists,
        scoreUpload,
        lrcEdit,
        songUpload
    };
    Q_ENUM(Kind)
    using Factory = std::function<QObject*()>;

    HomeMainPages(HomeSidePanels* sidePanels, HomeWordPanels* wordPanels, QObject* parent = nullptr);

    void setFactory(Kind kind, Factory factory);
    bool hasOpener(Kind kind) const { return m_slots.hasFactory(kind); }
    QObject* open(Kind kind);
    const QList<QObject*>& pages();
    int index() const { return m_index; }
    void selectFirstTab();

Q_SIGNALS:
    void changed();
    void pagesChanged();
    void openersChanged();

private:
    HomeSidePanels* m_sidePanels;
    HomeWordPanels* m_wordPanels;
    PanelSlots<Kind> m_slots;
    int m_index = 0;
};
