#pragma once

#include <QPointer>
#include <QWidget>

#include <utility>

class ImageView;
class QPushButton;
class ScoreImageModel;
class ScoreController;
class ScoreToolbar;

// The central area of the score page: the score view with its gestures (swipe paging, double
// click for full screen, right click for the context menu, a tap for the toolbar), and over it
// the stop-recording button, the score toolbar and the progress badge.
class ScoreArea : public QWidget
{
    Q_OBJECT
public:
    explicit ScoreArea(ScoreController* score, QWidget* parent = nullptr);

    ImageView* imageView() const { return m_view; }
    // The words view while the words button is on, else null.
    QWidget* wordsView() const { return m_words && !m_words->isHidden() ? m_words.data() : nullptr; }
    ScoreToolbar* toolbar() const { return m_toolbar; }
    QWidget* projectionBar() const { return m_projectionBar; }
    // The overlays stand this much higher (above a floating tab bar).
    void setBottomLift(int pixels);
    // The player's bar along the bottom; while it shows, the overlays stand above it.
    void setPlayerBar(QWidget* bar);
    // The context menu's entries as they would be offered now, by label.
    QStringList contextMenuLabels() const;
    void showScoreContextMenu(const QPoint& position);
    void swipePaging(bool towardsLeft);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeOverlays();
    void showWordsOrImage();
    QMenu* buildContextMenu();
    void applyProjectionLayout();
    bool projecting() const;

    QPointer<ScoreController> m_score;
    ScoreImageModel* m_imageModel = nullptr;
    bool m_wordsDoubleClicked = false;
    std::pair<int, quint64> m_lastWordsEvent{0, 0};
    ImageView* m_view = nullptr;
    ScoreToolbar* m_toolbar = nullptr;
    QPushButton* m_stopRecording = nullptr;
    QWidget* m_progress = nullptr;
    QWidget* m_projectionBar = nullptr;
    QPointer<QWidget> m_playerBar;
    QPointer<QWidget> m_words;
    int m_bottomLift = 0;
};
