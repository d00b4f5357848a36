#pragma once

#include <QAbstractScrollArea>
#include <QPointer>
#include <functional>

#include "app/songs/lyrics_view_controller.h"
#include "app/songs/play_controller.h"
class QPropertyAnimation;

// The player's scrolling lyrics: rows 40 high, the current line bold in the theme colour and
// kept in the middle; a tap on a timed line seeks there while the song plays. Rows are
// painted directly, so a position tick repaints only the rows whose highlight changed.
class LyricsView : public QAbstractScrollArea
{
    Q_OBJECT
public:
    static constexpr int kRowHeight = 40;
    static constexpr int kFontSize = 16;
    static constexpr int kMinFontSize = 12;
    static constexpr int kScrollMs = 300;

    LyricsView(LyricsViewController* lyrics, PlayController* player, QWidget* parent = nullptr);
    // For tests and the benchmark: no player, positions and seeks come from the caller.
    LyricsView(LyricsViewController* lyrics, std::function<void(qint64)> seek, QWidget* parent = nullptr);

    void setPositionMs(qint64 positionMs);
    int highlightedRow() const { return m_highlighted; }
    int rowCount() const;
    // The scroll target the last highlight asked for (-1 when none); the animation runs to it.
    int scrollTarget() const { return m_scrollTarget; }
    QRect rowRect(int row) const;
    // The point size a row's text is drawn at, after shrinking a long line to fit.
    qreal fontSizeForRow(int row) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void init();
    void onLinesChanged();
    void onMusicChanged();
    void updateScrollRange();
    void scrollToRow(int row);

    QPointer<LyricsViewController> m_lyrics;
    QPointer<PlayController> m_player;
    std::function<void(qint64)> m_seek;
    QPropertyAnimation* m_animation = nullptr;
    qint64 m_positionMs = 0;
    int m_highlighted = -1;
    int m_scrollTarget = -1;
    bool m_showing = true;
};
