#pragma once

#include "app/shell/home_surface.h"

#include "app/core/base_controller.h"
#include "app/core/panel_request_event.h"
#include "app/library/model/song.h"

#include <QCoro/QCoroTask>

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <functional>
#include <optional>

class WindowManager;

// The state of the main page's frame: the last layout size, the side and word panel groups,
// the main pages, the banner and the back handlers. Panels are created by factories that the
// rooms register (the openers); a panel is made once, kept, and keeps the index of its first
// opening. Panels are held as objects so the logic needs no widget.
class HomeController : public BaseController, public HomeSurface
{
    Q_OBJECT
    Q_PROPERTY(bool sidePanelShown READ sidePanelShown NOTIFY sidePanelChanged)
    Q_PROPERTY(double sidePanelWidth READ sidePanelWidth NOTIFY sidePanelChanged)
    Q_PROPERTY(int sidePanelIndex READ sidePanelIndex NOTIFY sidePanelChanged)
    Q_PROPERTY(bool wordPanelShown READ wordPanelShown NOTIFY wordPanelChanged)
    Q_PROPERTY(int mainPageIndex READ mainPageIndex NOTIFY mainPageChanged)
    Q_PROPERTY(bool bannerHidden READ bannerHidden NOTIFY bannerChanged)
    Q_PROPERTY(QString bannerText READ bannerText NOTIFY bannerChanged)
public:
    enum class SidePanel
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
    Q_ENUM(SidePanel)
    enum class WordPanel
    {
        wordsEdit,
        lyrics
    };
    Q_ENUM(WordPanel)
    enum class MainPage
    {
        homeTabs,
        songLists,
        scoreUpload,
        lrcEdit,
        songUpload
    };
    Q_ENUM(MainPage)
    // Side-menu actions that open no panel of this frame (dialogs, choosers), and the entries
    // that ask for a log-in before they open their page.
    enum class Action
    {
        sleepTimer,
        usageScene,
        feedback,
        donation,
        help,
        colorChooser,
        wordsEdit,
        lrcEdit,
        scoreUpload,
        songUpload
    };
    Q_ENUM(Action)

    using PanelFactory = std::function<QObject*()>;

    static constexpr double kNarrowLimit = 650.0;    // the wide layout starts above it
    static constexpr double kFullWidthLimit = 500.0; // side panels take the full width at it or below
    static constexpr double kSideMenuWidth = 280.0;
    static constexpr double kSidePanelWidth = 320.0;
    static constexpr qint64 kDoubleBackMillis = 2000;
    static constexpr int kStartTaskMillis = 5000;

    explicit HomeController(QObject* parent = nullptr);
    ~HomeController() override;

    // The layout pass of the main page reports the size it was offered.
    void setLayoutSize(double width, double height);
    double layoutWidth() const { return m_layoutWidth; }
    double layoutHeight() const { return m_layoutHeight; }
    bool isWideLayout() const { return m_layoutWidth > kNarrowLimit; }

    // Openers. A room registers the factory of its panel; without one the opener does nothing
    // and the controls that call it stay hidden.
    void setSidePanelFactory(SidePanel kind, PanelFactory factory);
    void setWordPanelFactory(WordPanel kind, PanelFactory factory);
    void setMainPageFactory(MainPage kind, PanelFactory factory);
    void setAction(Action action, std::function<void()> run);
    bool hasOpener(SidePanel kind) const
    {
        return m_sideFactories.contains(kind) || m_sideSlots.contains(kind);
    }
    bool hasWordPanelOpener(WordPanel kind) const { return m_wordFactories.contains(kind); }
    bool hasMainPageOpener(MainPage kind) const { return m_mainFactories.contains(kind); }
    bool hasAction(Action action) const { return m_actions.contains(action); }
    bool runAction(Action action);

    // Creates the panel once into its slot and appends it to the side panels; no showing.
    QObject* ensureSidePanel(SidePanel kind);
    QObject* sidePanelSlot(SidePanel kind) const { return m_sideSlots.value(kind); }
    // The opener form: create once, append, showSidePanel. Null when no opener is registered.
    QObject* openSidePanel(SidePanel kind);
    QObject* openSideMenu() { return openSidePanel(SidePanel::sideMenu); }
    QObject* openHistoryPanel() { return openSidePanel(SidePanel::history); }
    QObject* openCataloguePanel() { return openSidePanel(SidePanel::bookChooser); }
    QObject* openSearchPanel() { return openSidePanel(SidePanel::search); }
    QObject* openCatalogueIndexPanel() { return openSidePanel(SidePanel::catalogueIndex); }
    // Openers that hand the shown score to their panel once it is shown.
    QObject* openEntryPanel(const SongPtr& score);
    QObject* openFavoritesPanel(const SongPtr& score);
    QObject* openSongsPanel(const SongPtr& score);
    QCoro::Task<> showScoreDescription(SongPtr score);
    // A score picked in a panel: shown, and the panel hidden when the page is narrower than 500.
    void postEventAndCloseNarrowPanel(const SongPtr& score);
    // The book chooser's requests: a close hides it only in the narrow layout, an open never
    // hides it.
    void handlePanelRequest(const PanelRequestEvent& event);
    bool isWordsEditPanelShown() const { return isPanelShown(wordPanelSlot(WordPanel::wordsEdit)); }

    // Side panel group.
    void showSidePanel(QObject* panel);
    void hideSidePanel();
    void closeSidePanelTap() { hideSidePanel(); }
    bool isPanelActive(const QObject* panel) const;
    // A picked score hides the panel when the page is narrower than this.
    bool hidesPanelAfterPick() const { return m_layoutWidth < kFullWidthLimit; }
    bool sidePanelShown() const { return m_sidePanelShown; }
    double sidePanelWidth() const { return m_sidePanelWidth; }
    int sidePanelIndex() const { return m_sidePanelIndex; }
    const QList<QObject*>& sidePanels() const { return m_sidePanels; }
    QObject* shownSidePanel() const;
    // A hide hook that hideSidePanel calls on the panel that was shown.
    void setSidePanelHideHook(QObject* panel, std::function<void()> hook);

    // Word panel group (lyrics, song words); driven by the songs room.
    QObject* ensureWordPanel(WordPanel kind);
    QObject* wordPanelSlot(WordPanel kind) const { return m_wordSlots.value(kind); }
    void toggleWordPanel(QObject* panel);
    void closeSidePanel(); // hides the word panel group, as the songs room names it
    bool isPanelShown(const QObject* panel) const;
    bool wordPanelShown() const { return m_wordPanelShown; }
    double wordPanelWidth() const { return m_wordPanelWidth; }
    int wordPanelIndex() const { return m_wordPanelIndex; }
    const QList<QObject*>& wordPanels() const { return m_wordPanels; }

    // Main pages: the home tabs page first, made on first use.
    QObject* openMainPage(MainPage kind);
    const QList<QObject*>& mainPages();
    int mainPageIndex() const { return m_mainPageIndex; }
    void selectFirstMainTab();

    // Banner (filled by the server notices).
    void showBanner(const QString& text, const QString& url) override;
    void hideBanner() override;
    bool bannerHidden() const { return m_bannerHidden; }
    QString bannerText() const { return m_bannerText; }
    QString bannerUrl() const { return m_bannerUrl; }

    // Back requests: the side panel first, then the handlers, then the double press to leave.
    int addBackHandler(std::function<bool()> handler);
    void removeBackHandler(int id);
    void backRequest();
    std::optional<QDateTime> lastBackPress() const { return m_lastBackPress; }

    void runCloseCleanup();
    // The window's close: clean up, then let the window go.
    void closeMainWindow();
    // Stores the size of the last layout pass as the next start's window size.
    void saveWindowSize();

    void showSnackBar(const QString& title, const QString& message, int durationMs) override;
    QObject* surfaceContext() override { return this; }

Q_SIGNALS:
    void sidePanelChanged();
    void sidePanelsChanged();
    void wordPanelChanged();
    void wordPanelsChanged();
    void mainPageChanged();
    void mainPagesChanged();
    void bannerChanged();
    void layoutChanged();
    void openersChanged();
    void snackBarRequested(const QString& title, const QString& message, int durationMs);
    // Asks the platform to end the application (after the double back request).
    void applicationCloseRequested();

protected:
    void onStart() override;
    void onClosing() override;

private:
    double sidePanelWidthFor(const QObject* panel) const;
    void setSidePanelState(bool shown, double width, int index);
    void listenToWindow(WindowManager* manager);

    double m_layoutWidth = 320.0;
    double m_layoutHeight = 0.0;
    QList<QObject*> m_mainPages;
    QString m_bannerUrl;
    bool m_sidePanelShown = false;
    double m_sidePanelWidth = kSidePanelWidth;
    int m_sidePanelIndex = 0;
    QList<QObject*> m_sidePanels;
    bool m_wordPanelShown = false;
    double m_wordPanelWidth = kSidePanelWidth;
    int m_wordPanelIndex = 0;
    QList<QObject*> m_wordPanels;
    int m_mainPageIndex = 0;
    bool m_bannerHidden = true;
    QString m_bannerText;
    QList<std::pair<int, std::function<bool()>>> m_backHandlers;
    std::optional<QDateTime> m_lastBackPress;
    QTimer m_startTask;

    int m_nextBackHandlerId = 1;
    QMap<SidePanel, PanelFactory> m_sideFactories;
    QMap<WordPanel, PanelFactory> m_wordFactories;
    QMap<MainPage, PanelFactory> m_mainFactories;
    QMap<Action, std::function<void()>> m_actions;
    QMap<SidePanel, QPointer<QObject>> m_sideSlots;
    QMap<WordPanel, QPointer<QObject>> m_wordSlots;
    QMap<MainPage, QPointer<QObject>> m_mainSlots;
    QMap<const QObject*, std::function<void()>> m_hideHooks;
    QPointer<WindowManager> m_windowManager;
};
