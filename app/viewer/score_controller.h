#pragma once

#include "app/core/base_controller.h"
#include "app/core/enums.h"
#include "app/library/model/history_entry.h"
#include "app/library/model/library_enums.h"
#include "app/library/model/song.h"
#include "app/library/model/song_book.h"
#include "app/songs/model/song_enums.h"
#include "app/viewer/auto_scroll.h"
#include "app/viewer/score_local_files.h"
#include "app/viewer/score_paging.h"
#include "app/viewer/score_scroll_target.h"
#include "app/viewer/shown_score.h"
#include "app/viewer/shown_score_observers.h"

#include <QColor>
#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QTransform>

class SongNotifier;

// What an entry of the score toolbar does. Its label is only what the user reads.
enum class ScoreAction
{
    description,
    fitWidth,
    wholePage,
    recording,
    refresh,
    deleteFiles,
    share,
    print,
};

// One entry of the score toolbar.
struct ScoreMenuEntry
{
    ScoreAction action = ScoreAction::description;
    QString label;
    int icon = 0;
    bool operator==(const ScoreMenuEntry& other) const
    {
        return action == other.action && label == other.label && icon == other.icon;
    }
};

// The single owner of the displayed score: every way of reaching a score ends in displayScore.
// It also keeps the score screen's state (texts, view mode, toolbar, full screen); its paging
// and its local-file actions are parts of their own that show scores through it.
class ScoreController : public BaseController, public ShownScore
{
    Q_OBJECT
    Q_PROPERTY(bool playerBusy READ playerBusy NOTIFY playerChanged)
    Q_PROPERTY(bool mainPlayerBusy READ mainPlayerBusy NOTIFY playerChanged)
    Q_PROPERTY(bool hasDescription READ hasDescription NOTIFY hasDescriptionChanged)
    Q_PROPERTY(QColor favoriteColor READ favoriteColor NOTIFY favoriteColorChanged)
    Q_PROPERTY(bool windowed READ windowed NOTIFY windowedChanged)
    Q_PROPERTY(bool controlsHidden READ controlsHidden NOTIFY hintChanged)
    Q_PROPERTY(double hintOpacity READ hintOpacity NOTIFY hintChanged)
    Q_PROPERTY(QString bookNameText READ bookNameText NOTIFY bookNameTextChanged)
    Q_PROPERTY(QString numberText READ numberText NOTIFY displayedScoreChanged)
    Q_PROPERTY(int lyricsShown READ lyricsShown NOTIFY lyricsShownChanged)
    Q_PROPERTY(bool songMode READ songMode NOTIFY songModeChanged)
    Q_PROPERTY(int progressPercent READ progressPercent NOTIFY progressPercentChanged)
    Q_PROPERTY(bool recording READ recording NOTIFY recordingChanged)
public:
    static constexpr QRgb kFavoriteAmber = 0xFFFFD740;
    static constexpr QRgb kWhite = 0xFFFFFFFF;
    static constexpr int kHintMillis = 3000;
    static constexpr int kFadeMillis = 500;

    explicit ScoreController(QObject* parent = nullptr);
    ~ScoreController() override;

    // Showing a score.
    QCoro::Task<bool> displayScore(SongPtr score) override;
    void setDisplayedScore(const SongPtr& score);
    void resetZoom();
    QCoro::Task<bool> jumpToScore(QString bookName, bool appendix, QString letters, qint64 number);
    QCoro::Task<> switchToBook(SongBookPtr book) override;
    QCoro::Task<> showStartScore();
    // The first score of the first book that has one, unless another score is shown meanwhile
    // (the display generation moves on from since).
    QCoro::Task<> showDefaultScore(quint64 since);
    // A history row: its score in its book, shown through the main page (which hides a narrow panel).
    QCoro::Task<bool> openHistoryEntry(HistoryEntry entry);
    SongBookPtr currentScoreBook() const override;
    ScorePaging* paging() { return &m_paging; }
    // Told once of each score shown.
    ShownScoreObservers* shownScoreObservers() { return &m_shownScoreObservers; }
    ScoreLocalFiles* localFiles() { return &m_localFiles; }

    // Score-screen actions.
    bool backAction();
    void scrollKeyHandler(int key);
    void setScrollTarget(ScoreScrollTarget* target);
    ScoreScrollTarget* scrollTarget() const;
    AutoScroll* autoScroll() { return &m_autoScroll; }

    // Toolbar, view modes and full screen.
    void fadeOutHint();
    // The song-words layer's tap: the bars show for 3 s with the opacity they last had.
    void showControlsForAWhile();
    void toggleFullScreen();
    void setFitWidth(bool fitWidth);
    void toggleFitWidth();
    bool fitWidth() const;
    // Adjusts the entries in place to what the next build of the toolbar offers.
    const QList<ScoreMenuEntry>& adjustMoreMenuEntries();
    const QList<ScoreMenuEntry>& moreMenuEntries() const { return m_moreMenuEntries; }
    void refreshScoreImage();

    // Other rooms' events, as the score screen follows them.
    void handlePlayEvent(PlayEventState state, PlaySource source, const SongPtr& itemScore);
    void handleFavoriteChange(FavoriteChange change, const SongPtr& song);
    QCoro::Task<> toggleFavoriteOfShownScore();
    QCoro::Task<> refreshFavoriteStarColor();
    QCoro::Task<> refreshFavoriteFlag(SongPtr score);

    // Observable state.
    bool playerBusy() const { return m_playerBusy; }
    bool mainPlayerBusy() const { return m_mainPlayerBusy; }
    bool hasDescription() const { return m_hasDescription; }
    void setHasDescription(bool has);
    QColor favoriteColor() const { return m_favoriteColor; }
    bool windowed() const { return m_windowed; }
    void setWindowed(bool windowed);
    bool controlsHidden() const { return m_controlsHidden; }
    double hintOpacity() const { return m_hintOpacity; }
    int hintFadeMillis() const { return m_hintFadeMillis; }
    bool zoomEnabled() const { return m_zoomEnabled; }
    void setZoomEnabled(bool enabled) { m_zoomEnabled = enabled; }
    QTransform zoomTransform() const { return m_zoomTransform; }
    void setZoomTransform(const QTransform& transform);
    double zoomScale() const { return m_zoomScale; }
    QString bookNameText() const override { return m_bookNameText; }
    QString numberText() const { return m_numberText; }
    bool isFavorite() const { return m_isFavorite; }
    bool recording() const { return m_recording; }
    void setRecording(bool recording);
    QString descriptionText() const { return m_descriptionText; }
    SongPtr displayedScore() const override { return m_displayedScore; }
    SongNotifier* scoreNotifier() const { return m_scoreNotifier; }
    int lyricsShown() const { return m_lyricsShown; }
    void toggleLyricsShown();
    bool songMode() const { return m_songMode; }
    void toggleSongMode();
    int progressPercent() const { return m_progressPercent; }
    void setProgressPercent(int percent);
    double projectionState() const { return m_projectionState; }
    bool isProjecting() const { return m_projectionState > 0.0; }
    void setProjectionState(double ratio);
    int sameNameSelection() const { return m_sameNameSelection; }
    void setSameNameSelection(int index) { m_sameNameSelection = index; }
    // The score page's widget: toasts, sheets and menus open over it.
    QObject* pageContext() const override { return m_pageContext; }
    QObject* lifetime() override { return this; }
    void setPageContext(QObject* context) { m_pageContext = context; }

Q_SIGNALS:
    void playerChanged();
    void hasDescriptionChanged();
    void favoriteColorChanged();
    void windowedChanged();
    void hintChanged();
    void bookNameTextChanged();
    void displayedScoreChanged();
    void lyricsShownChanged();
    void songModeChanged();
    void progressPercentChanged();
    void recordingChanged();
    void descriptionTextChanged();
    void zoomChanged();
    void moreMenuEntriesChanged();
    void scoreImageRefreshRequested(const SongPtr& score);
    void projectionStateChanged();

protected:
    void onStart() override;
    void onClosing() override;

private:
    void setBookNameText(const QString& text);
    void setFavoriteColor(const QColor& color);
    void setControlsHidden(bool hidden);

    bool m_playerBusy = false;
    bool m_mainPlayerBusy = false;
    bool m_hasDescription = false;
    QColor m_favoriteColor = QColor::fromRgba(kWhite);
    bool m_windowed = true;
    QPointer<ScoreScrollTarget> m_scrollTarget;
    AutoScroll m_autoScroll{[this]() { return m_scrollTarget.data(); }};
    QPointer<QObject> m_pageContext;
    bool m_zoomEnabled = false;
    QTransform m_zoomTransform;
    double m_zoomScale = 1.0;
    QList<ScoreMenuEntry> m_moreMenuEntries;
    int m_progressPercent = 100;
    double m_projectionState = 0.0;
    bool m_controlsHidden = true;
    double m_hintOpacity = 1.0;
    int m_hintFadeMillis = kFadeMillis;
    QString m_bookNameText;
    QString m_numberText;
    bool m_isFavorite = false;
    bool m_recording = false;
    QString m_descriptionText;
    SongPtr m_displayedScore;
    SongNotifier* m_scoreNotifier = nullptr;
    int m_lyricsShown = 0;
    bool m_songMode = true;
    int m_sameNameSelection = 0;

    ShownScoreObservers m_shownScoreObservers;
    ScorePaging m_paging{this};
    ScoreLocalFiles m_localFiles{this};

    quint64 m_displayGeneration = 0;
    quint64 m_hintGeneration = 0;
};
