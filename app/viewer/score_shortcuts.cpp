/*
 * Keeps a score per key label in the preferences as one line of text. store writes what valueOf
 * builds; recall reads it under the same preferenceKey, takes it apart with parse and asks the
 * controller to jump there.
 */
#include "app/viewer/score_shortcuts.h"

#include "app/core/preferences.h"
#include "app/core/toast_util.h"
#include "app/viewer/score_controller.h"

#include <QRegularExpression>

QString ScoreShortcuts::valueOf(const Song& score)
{
    return (score.isAddendum ? QStringLiteral("f") : QString()) + QString::number(score.no) + score.multiTag +
           QLatin1Char('_') + score.bookName.value_or(QString());
}

std::optional<ScoreShortcuts::Target> ScoreShortcuts::parse(const QString& value)
{
    // "f12b_A_B" gives appendix, 12, "b" and book "A_B": the split is at the first underscore,
    // since nothing before it can match one. Letters outside a to f make the value unreadable.
    static const QRegularExpression pattern(QStringLiteral("^(f?)(\\d+)([a-f]*)_(.+)$"));
    const auto match = pattern.match(value);
    if (!match.hasMatch())
        return std::nullopt;
    bool ok = false;
    // A run of digits too long for qint64 fails here although the pattern matched.
    const qint64 number = match.captured(2).toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return Target{!match.captured(1).isEmpty(), number, match.captured(3), match.captured(4)};
}

QString ScoreShortcuts::preferenceKey(const QString& label)
{
    return QStringLiteral("Shortcut") + label;
}

void ScoreShortcuts::store(const QString& label, const SongPtr& score)
{
    // Without a book name the value would end in "_", which parse rejects.
    if (!score || score->bookName.value_or(QString()).isEmpty())
        return;
    setPref(preferenceKey(label), prefText(valueOf(*score)));
    showToast(QStringLiteral("按下") + label + QStringLiteral("将切换到 ") + score->name);
}

void ScoreShortcuts::recall(const QString& label, ScoreController& controller)
{
    const auto target = parse(getStringPref(preferenceKey(label)));
    if (!target)
        return;
    controller.jumpToScore(target->bookName, target->appendix, target->letters, target->number);
}
