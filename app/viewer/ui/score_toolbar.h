#pragma once

#include "app/library/model/song.h"

#include <QPointer>
#include <QWidget>

class QGraphicsOpacityEffect;
class QPropertyAnimation;
class ScoreController;
enum class ScoreAction;

// The score toolbar: a row of the controller's menu entries, shown for a few seconds and then
// faded out. Every build first adjusts the entries, so it offers the view mode not in use.
class ScoreToolbar : public QWidget
{
    Q_OBJECT
public:
    explicit ScoreToolbar(ScoreController* score, QWidget* parent = nullptr);
    QStringList labels() const;
    QWidget* entry(const QString& label) const;
    // Runs the entry's action as a press would.
    void runScoreMenuAction(ScoreAction action, QWidget* pressed);

    static constexpr int kEntrySize = 40;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void shareScore(const SongPtr& score, QWidget* pressed);
    void rebuild();
    void followHint();
    bool isOffered(ScoreAction action) const;

    QPointer<ScoreController> m_score;
    QList<QWidget*> m_entries;
    QGraphicsOpacityEffect* m_opacity = nullptr;
    QPointer<QPropertyAnimation> m_fade;
};
