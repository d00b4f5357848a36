/*
 * Edits lyric text as a list of lines that is split at LF and joined again. An edit maps the
 * cursor to a line, changes that line and returns the whole new text with a cursor moved on to the
 * following line, so repeated calls walk down the lyrics. The caller's text is not modified.
 */
#include "app/songs/lrc_editing.h"

#include <QRegularExpression>
#include <QStringList>

namespace LrcEditing {
namespace {
int nextLineStart(const QStringList& lines, int line, int textLength)
{
    int cursor = 0;
    for (int i = 0; i <= line && i < lines.size(); ++i)
        cursor += int(lines.at(i).size()) + 1;
    return cursor >= textLength ? 0 : cursor;
}
} // namespace

int cursorLine(const QString& text, int cursor)
{
    if (cursor < 0)
        return 0;
    return int(text.left(cursor).split(QLatin1Char('\n')).size()) - 1;
}

QString tagText(qint64 positionMs)
{
    const qint64 ms = qMax<qint64>(0, positionMs);
    // 83456 ms gives "01:23.45".
    return QStringLiteral("%1:%2.%3")
        .arg(ms / 60000, 2, 10, QLatin1Char('0'))
        .arg(ms / 1000 % 60, 2, 10, QLatin1Char('0'))
        .arg(ms / 10 % 100, 2, 10, QLatin1Char('0'));
}

Edit addTag(const QString& text, int cursor, const QString& tag)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    const int line = qBound(0, cursorLine(text, cursor), int(lines.size()) - 1);
    lines[line].prepend(QLatin1Char('[') + tag + QLatin1Char(']'));
    Edit edit;
    edit.text = lines.join(QLatin1Char('\n'));
    edit.cursor = nextLineStart(lines, line, int(edit.text.size()));
    return edit;
}

std::optional<Edit> removeTag(const QString& text, int cursor)
{
    static const QRegularExpression stamps(QStringLiteral("(\\[[0-9.:]*\\])+"));
    QStringList lines = text.split(QLatin1Char('\n'));
    const int line = qBound(0, cursorLine(text, cursor), int(lines.size()) - 1);
    const auto match = stamps.match(lines.at(line));
    if (!match.hasMatch())
        return std::nullopt;
    lines[line].remove(match.capturedStart(), match.capturedLength());
    Edit edit;
    edit.text = lines.join(QLatin1Char('\n'));
    edit.cursor = nextLineStart(lines, line, int(edit.text.size()));
    return edit;
}

std::optional<std::pair<int, int>> lineSpanOf(const QString& text, const QString& tag)
{
    // Every line contains the empty string, so an empty tag would match the first line.
    if (tag.isEmpty())
        return std::nullopt;
    int start = 0;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (line.contains(tag))
            return std::pair<int, int>(start, start + int(line.size()));
        // The extra 1 is the LF that split() removed.
        start += int(line.size()) + 1;
    }
    return std::nullopt;
}
} // namespace LrcEditing
