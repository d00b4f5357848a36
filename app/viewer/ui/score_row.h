#pragma once

#include "app/library/model/song.h"
#include "app/viewer/model/viewer_enums.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class QLabel;
class FittedLabel;

// Shares the selected score among the rows of one list.
class ScoreSelection : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    SongPtr current() const { return m_current; }
    void setCurrent(const SongPtr& song)
    {
        if (song == m_current)
            return;
        m_current = song;
        Q_EMIT changed();
    }

Q_SIGNALS:
    void changed();

private:
    SongPtr m_current;
};

// One row of a score list: the number, the title scaled to fit, and a second line with the
// book name (or category), the song and accompaniment availability and the remark. A line
// in the highlight colour marks the selected row.
class ScoreRow : public QWidget
{
    Q_OBJECT
public:
    ScoreRow(SongPtr score, ScoreRowMode mode, ScoreSelection* selection,
             std::function<void(const SongPtr&)> onTap, int fixedHeight = 0, QWidget* parent = nullptr);

    SongPtr score() const { return m_score; }
    QString numberText() const;
    QString secondLineText() const;
    bool isSelected() const;

    static QString availableSongText(const Song& score);
    static QString availableAccompanimentText(const Song& score);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    SongPtr m_score;
    ScoreRowMode m_mode;
    QPointer<ScoreSelection> m_selection;
    std::function<void(const SongPtr&)> m_onTap;
    QLabel* m_second = nullptr;
};
