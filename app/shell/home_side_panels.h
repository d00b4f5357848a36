#pragma once

#include "app/shell/panel_slots.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <functional>

// The side panels of the main page: one shown at a time beside the score, or over it when the
// page is narrow. Each panel is made once by the factory its room registered, kept, and keeps
// the index of its first opening. Panels are held as objects so the logic needs no widget.
class HomeSidePanels : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(double width READ width NOTIFY changed)
    Q_PROPERTY(int index READ index NOTIFY changed)
public:
    enum class Kind
    {
        sideMenu,
        settings,
        bookChooser,
        search,
        catalogueIndex,
        sameName,
        history,
        favorites,
        songs,
        account,
        description,
        download,
        storage,
        lanTransfer,
        shareApp,
        songListDetail
    };
    Q_ENUM(Kind)
    using Factory = std::function<QObject*()>;

    static constexpr double kFullWidthLimit = 500.0; // panels take the full width at it or below
    static constexpr double kSideMenuWidth = 280.0;
    static constexpr double kPanelWidth = 320.0;

    explicit HomeSidePanels(QObject* parent = nullptr);

    // The width of the page's last layout pass: a shown panel follows the width rule of it.
    void setLayoutWidth(double width);

    // A room registers the factory of its panel; without one the opener does nothing and the
    // controls that call it stay hidden.
    void setFactory(Kind kind, Factory factory);
    bool hasOpener(Kind kind) const { return m_slots.hasFactory(kind) || m_slots.hasSlot(kind); }
    // Creates the panel once into its slot and appends it to the panels; no showing.
    QObject* ensure(Kind kind);
    QObject* panelOf(Kind kind) const { return m_slots.panelOf(kind); }
    // The opener form: create once, append, show. Null when no opener is registered.
    QObject* open(Kind kind);
    QObject* openSideMenu() { return open(Kind::sideMenu); }
    QObject* openHistoryPanel() { return open(Kind::history); }
    QObject* openCataloguePanel() { return open(Kind::bookChooser); }
    QObject* openSearchPanel() { return open(Kind::search); }
    QObject* openCatalogueIndexPanel() { return open(Kind::catalogueIndex); }

    // Showing the panel that is shown hides it.
    void show(QObject* panel);
    void hide();
    void closeTap() { hide(); }
    bool isActive(const QObject* panel) const;
    // A picked score hides the panel when the page is narrower than the full-width limit.
    bool hidesAfterPick() const { return m_layoutWidth < kFullWidthLimit; }
    bool shown() const { return m_shown; }
    double width() const { return m_width; }
    int index() const { return m_index; }
    const QList<QObject*>& panels() const { return m_slots.panels(); }
    QObject* shownPanel() const;
    // A hook that hide calls on the panel that was shown.
    void setHideHook(QObject* panel, std::function<void()> hook);

Q_SIGNALS:
    void changed();
    void panelsChanged();
    void openersChanged();

private:
    double widthFor(const QObject* panel) const;
    void setState(bool shown, double width, int index);

    double m_layoutWidth = 320.0;
    bool m_shown = false;
    double m_width = kPanelWidth;
    int m_index = 0;
    PanelSlots<Kind> m_slots;
    QMap<const QObject*, std::function<void()>> m_hideHooks;
};
