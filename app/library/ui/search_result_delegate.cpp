/*
 * Paints a search hit as a number column, a title with an optional second line, and a lyrics
 * button at the right end. The text helpers serve both the painting and rowText(), so the drawn
 * row and its plain text agree. wordsButtonRect() is the one source of the button's place, for
 * painting, tooltip and the panel's tap test; it works in row coordinates, so callers holding view
 * coordinates must translate it.
 */
#include "app/library/ui/search_result_delegate.h"

#include "app/widgets/app_icons.h"
#include "app/widgets/icon_glyphs.h"
#include "app/widgets/text_styles.h"

#include <QHelpEvent>
#include <QIcon>
#include <QPainter>
#include <QToolTip>

namespace {
constexpr int kSideMargin = 6;
constexpr int kEndMargin = 4;
constexpr int kTopMargin = 4;
constexpr int kGap = 6;
constexpr int kNumberMinWidth = 44;
constexpr int kButtonSize = 40;
// A flat push button draws its icon at the style's button icon size.
constexpr int kIconSize = 16;
const QColor kGrey(0x75, 0x75, 0x75);
const QColor kSeparator(0x9E, 0x9E, 0x9E, 60);
} // namespace

SearchResultDelegate::SearchResultDelegate(RecordListView* view)
    : ScoreRowDelegate(ScoreRowMode::book, nullptr, kRowHeight, view)
{
}

// In a row 400 wide the button starts at x = 400 - 4 - 40 = 356 and y = (54 - 40) / 2 = 7.
QRect SearchResultDelegate::wordsButtonRect(int rowWidth)
{
    return QRect(rowWidth - kEndMargin - kButtonSize, (kRowHeight - kButtonSize) / 2, kButtonSize,
                 kButtonSize);
}

QString SearchResultDelegate::titleText(const Song& score)
{
    return score.remark.isEmpty() ? score.name
                                  : score.name + QStringLiteral("(") + score.remark + QStringLiteral(")");
}

// Empty parts are left out before joining, so a hit without a book name does not begin with the
// separator.
QString SearchResultDelegate::secondLineText(const SongPtr& score) const
{
    if (!score)
        return QString();
    const Availability available = availability(score);
    QStringList parts;
    for (const QString& part :
         {score->bookName.value_or(QString()), available.song, available.accompaniment}) {
        if (!part.isEmpty())
            parts.append(part);
    }
    return parts.join(QStringLiteral("  "));
}

QString SearchResultDelegate::rowText(const SongPtr& score) const
{
    if (!score)
        return QString();
    QStringList lines{numberText(*score), titleText(*score)};
    const QString second = secondLineText(score);
    if (!second.isEmpty())
        lines.append(second);
    return lines.join(QLatin1Char('\n'));
}

void SearchResultDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const
{
    const SongPtr score = scoreAt(index);
    if (!score)
        return;
    const QRect rect = option.rect;
    const QColor text = option.palette.color(QPalette::WindowText);
    painter->save();
    painter->setClipRect(rect);
    painter->fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), kSeparator);

    const QString number = numberText(*score);
    const QFont numberFont = TextStyles::font(15, true);
    // The column grows for a long number instead of cutting it, and the title then starts further
    // right.
    const int numberWidth = qMax(kNumberMinWidth, QFontMetrics(numberFont).horizontalAdvance(number));
    const int top = rect.top() + kTopMargin;
    const int height = rect.height() - 2 * kTopMargin;
    painter->setPen(text);
    painter->setFont(numberFont);
    painter->drawText(QRect(rect.left() + kSideMargin, top, numberWidth, height), Qt::AlignCenter, number);

    const QRect button = wordsButtonRect(rect.width()).translated(rect.topLeft());
    const int left = rect.left() + kSideMargin + numberWidth + kGap;
    // The title column takes what is left: in a row 400 wide starting at 0, with a 44 wide number,
    // it runs from 56 for 356 - 6 - 56 = 294 pixels.
    const QRect column(left, top, button.left() - kGap - left, height);
    const QFont titleFont = TextStyles::font(16);
    const QString second = secondLineText(score);
    // The title keeps the height of its line; the line below it takes the rest of the column.
    const int titleHeight = second.isEmpty() ? column.height() : QFontMetrics(titleFont).height();
    const QRect title(column.left(), column.top(), column.width(), titleHeight);
    painter->setFont(titleFont);
    // The inner save and restore confine the clip to the title; left in place, it would cut off
    // the second line.
    painter->save();
    painter->setClipRect(title, Qt::IntersectClip);
    painter->drawText(title, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, titleText(*score));
    painter->restore();
    if (!second.isEmpty()) {
        // QRect::bottom() is the last row inside the rectangle, so + 2 leaves one pixel free. With
        // the column spanning 4 to 49 and the title ending at 23, the line starts at 25 and is 25
        // high, ending at 49.
        const QRect line(column.left(), title.bottom() + 2, column.width(),
                         column.bottom() - title.bottom() - 1);
        painter->setFont(TextStyles::font(12));
        painter->setPen(kGrey);
        painter->save();
        painter->setClipRect(line, Qt::IntersectClip);
        painter->drawText(line, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, second);
        painter->restore();
    }
    const QIcon icon = AppIcons::icon(IconGlyphs::kLyrics, 22, kGrey);
    // The centre of a 40 pixel square is at offset 19; minus 7 the icon starts at 12, which leaves
    // 12 pixels on either side of its 16.
    icon.paint(painter, QRect(button.center() - QPoint(kIconSize / 2 - 1, kIconSize / 2 - 1),
                              QSize(kIconSize, kIconSize)));
    painter->restore();
}

bool SearchResultDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                     const QStyleOptionViewItem& option, const QModelIndex& index)
{
    // Other help events, and tooltips elsewhere in the row, go to the base class.
    if (event->type() == QEvent::ToolTip && index.isValid() &&
        wordsButtonRect(option.rect.width()).translated(option.rect.topLeft()).contains(event->pos())) {
        QToolTip::showText(event->globalPos(), QStringLiteral("歌词"), view);
        return true;
    }
    return ScoreRowDelegate::helpEvent(event, view, option, index);
}
