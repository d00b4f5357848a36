#pragma once

#include "app/shell/home_actions.h"
#include "app/shell/home_main_pages.h"
#include "app/shell/home_score_openers.h"
#include "app/shell/home_side_panels.h"
#include "app/shell/home_surface.h"
#include "app/shell/home_word_panels.h"

#include "app/core/base_controller.h"
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <functional>
#include <optional>

class WindowManager;

// The main page's frame: the last layout size and the window, the back requests and the banner.
// Its side panels, word panels, main pages and side-menu actions are parts of their own, filled
// by the factories that the rooms register (the openers); the side panels that follow the shown
// score open through a part of their own too.
class HomeController : public BaseController, public HomeSurface
{
    Q_OBJECT
    Q_PROPERTY(bool bannerHidden READ bannerHidden NOTIFY bannerChanged)
    Q_PROPERTY(QString bannerText READ bannerText NOTIFY bannerChanged)
public:
    using SidePanel = HomeSidePanels::Kind;
    using WordPanel = HomeWordPanels::Kind;
    using MainPage = HomeMainPages::Kind;
    using Action = HomeActions::Kind;

    static constexpr double kNarrowLimit = 650.0; // the wide layout starts above it
    static constexpr qint64 kDoubleBackMillis = 2000;
    static constexpr int kStartTaskMillis = 5000;

    explicit HomeController(QObject* parent = nullptr);
    ~HomeController() override;

    HomeSidePanels* sidePanels() { return &m_sidePanels; }
    const HomeSidePanels* sidePanels() const { return &m_sidePanels; }
    HomeWordPanels* wordPanels() { return &m_wordPanels; }
    const HomeWordPanels* wordPanels() const { return &m_wordPanels; }
    HomeMainPages* mainPages() { return &m_mainPages; }
    HomeActions* actions() { return &m_actions; }
    // The side panels that follow the shown score.
    HomeScoreOpeners* scoreOpeners() { return &m_scoreOpeners; }
    const HomeScoreOpeners* scoreOpeners() const { return &m_scoreOpeners; }
    const HomeActions* actions() const { return &m_actions; }

    // The layout pass of the main page reports the size it was offered.
    void setLayoutSize(double width, double height);
    double layoutWidth() const { return m_layoutWidth; }
    double layoutHeight() const { return m_layoutHeight; }
    bool isWideLayout() const { return m_layoutWidth > kNarrowLimit; }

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
    void bannerChanged();
    void layoutChanged();
    // Any part's opener came or changed: the controls that call it show or hide.
    void openersChanged();
    void snackBarRequested(const QString& title, const QString& message, int durationMs);
    // Asks the platform to end the application (after the double back request).
    void applicationCloseRequested();

protected:
    void onStart() override;
    void onClosing() override;

private:
    void listenToWindow(WindowManager* manager);

    double m_layoutWidth = 320.0;
    double m_layoutHeight = 0.0;
    HomeSidePanels m_sidePanels{this};
    HomeWordPanels m_wordPanels{this};
    HomeMainPages m_mainPages{&m_sidePanels, &m_wordPanels, this};
    HomeActions m_actions{this};
    HomeScoreOpeners m_scoreOpeners{&m_sidePanels, &m_wordPanels, [this]() { return isWideLayout(); }, this};
    QString m_bannerUrl;
    bool m_bannerHidden = true;
    QString m_bannerText;
    QList<std::pair<int, std::function<bool()>>> m_backHandlers;
    std::optional<QDateTime> m_lastBackPress;
    QTimer m_startTask;

    int m_nextBackHandlerId = 1;
    QPointer<WindowManager> m_windowManager;
};
