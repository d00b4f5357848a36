/*
 * Takes the number, addendum mark, tag and title of a score out of a file name, and the categories
 * of a custom book out of a text. The category text is first parsed into number ranges and one
 * string of headings and names; the ranges then set the category of matching scores, and the
 * string goes to the book. Input that cannot be read is answered with an empty optional or an
 * error text.
 */
#include "app/library/custom_book_names.h"

#include "app/core/path_names.h"

#include <QRegularExpression>
#include <QStringList>

namespace {
// Qt's engine reads \x{...} for code points; "\u4e00" would be refused and match nothing. \d
// stays ASCII since the patterns run without Unicode properties.
const QRegularExpression& imagePattern()
{
    // The groups are the f marks, the number, the letters and the title. The match is not
    // anchored: "诗f12a.恩典_旧" skips 诗 and gives f, 12, a and 恩典, where the underscore ends the
    // title.
    static const QRegularExpression pattern(QStringLiteral(
        "(f*)(\\d+)([abcdef]*)[ 、._]*([\\x{4e00}-\\x{9fa5}a-zA-Z 0-9,?!、，。？！：“”()（）《》\\-]+)"));
    return pattern;
}

const QRegularExpression& audioPattern()
{
    static const QRegularExpression pattern(QStringLiteral("(f*)(\\d+)([abcdef]*)"));
    return pattern;
}

std::optional<ScoreFileName> parseName(const QRegularExpression& pattern, const QString& baseName,
                                       bool withTitle)
{
    const QRegularExpressionMatch match = pattern.match(baseName);
    if (!match.hasMatch())
        return std::nullopt;
    bool ok = false;
    ScoreFileName parsed;
    parsed.no = match.captured(2).toLongLong(&ok, 10);
    // Reached when the digits matched but the number does not fit into a qint64.
    if (!ok)
        return std::nullopt;
    parsed.isAddendum = !match.captured(1).isEmpty();
    parsed.multiTag = match.captured(3);
    if (withTitle)
        parsed.title = match.captured(4);
    return parsed;
}

std::optional<qint64> parseCategoryNumber(const QString& text, QString* error)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok, 10);
    if (!ok) {
        *error = QStringLiteral("FormatException: Invalid number \"%1\"").arg(text);
        return std::nullopt;
    }
    return value;
}
} // namespace

std::optional<ScoreFileName> parseScoreImageName(const QString& baseName)
{
    return parseName(imagePattern(), baseName, true);
}

std::optional<ScoreFileName> parseScoreAudioName(const QString& baseName)
{
    return parseName(audioPattern(), baseName, false);
}

QString bookFolderPathIn(const QString& dataRoot, const QString& bookName)
{
    return joinPath(dataRoot, safeNameComponent(bookName));
}

// The lines "诗歌", "赞美|1-3,f5" and "感恩|7" give the string "诗歌|赞美,感恩" and the ranges 1 to 3,
// addendum 5 to 5, and 7 to 7. A further heading is joined with ";".
CategoryFile readCategoryText(const QString& text)
{
    static const QRegularExpression separators(QStringLiteral("[,，]"));
    CategoryFile file;
    QString built;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        if (line.trimmed().isEmpty() || line.contains(QLatin1String("//")))
            continue;
        if (!line.contains(QLatin1Char('|'))) {
            if (!built.isEmpty())
                built += QLatin1Char(';');
            built += line.trimmed() + QLatin1Char('|');
            continue;
        }
        const QStringList parts = line.trimmed().split(QLatin1Char('|'));
        if (parts.size() != 2)
            continue;
        const QString& category = parts.at(0);
        for (QString element : parts.at(1).split(separators)) {
            // One f marks the whole element, so "f5-9" and "f5-f9" both mean the addendum numbers
            // 5 to 9.
            CategoryRange range{category, element.contains(QLatin1Char('f')), 0, 0};
            element.remove(QLatin1Char('f'));
            if (element.contains(QLatin1Char('-'))) {
                const QStringList ends = element.split(QLatin1Char('-'));
                if (ends.size() != 2)
                    continue;
                const auto first = parseCategoryNumber(ends.at(0), &file.error);
                const auto last = first ? parseCategoryNumber(ends.at(1), &file.error) : std::nullopt;
                // Returning early leaves categorys unset, which tells the caller of the failure;
                // ranges read so far stay in the result.
                if (!first || !last)
                    return file;
                range.from = *first;
                range.to = *last;
            } else {
                const auto number = parseCategoryNumber(element, &file.error);
                if (!number)
                    return file;
                range.from = range.to = *number;
            }
            file.ranges.append(range);
        }
        if (!built.endsWith(QLatin1Char('|')))
            built += QLatin1Char(',');
        built += category;
    }
    file.categorys = built;
    return file;
}

bool applyCategoryText(SongBook& book, const QString& text, QString* error)
{
    const CategoryFile file = readCategoryText(text);
    // Both ends of a range are included, and a later range overrides an earlier one for the same
    // score.
    for (const CategoryRange& range : file.ranges) {
        for (const SongPtr& song : book.songs) {
            if (song->isAddendum == range.isAddendum && song->no >= range.from && song->no <= range.to)
                song->category = range.category;
        }
    }
    // Scores already carry the categories of the ranges read before the bad number; only the
    // book's own string stays unchanged.
    if (!file.categorys) {
        if (error)
            *error = file.error;
        return false;
    }
    book.categorys = *file.categorys;
    return true;
}
