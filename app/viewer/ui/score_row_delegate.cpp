/*
 * Measures and paints score rows directly, without a widget for each row. layoutFor() decides the
 * title's font, whether there is a second line and where the parts go; paintScore() draws into
 * that layout and naturalHeight() derives the row's height from the same font and choice, so the
 * two agree. What a score can play comes from a cache that painting and measuring fill on demand.
 * A model reset empties it, and when an audio settles, the rows that use it are touched so that
 * they look again.
 */
#include "app/viewer/ui/score_row_delegate.h"

#include "app/core/theme_colors.h"
#include "app/widgets/fitted_label.h"
#include "app/widgets/record_list_model.h"
#include "app/widgets/text_styles.h"

#include <QPainter>
#include <QResizeEvent>
#include <QTextDocument>

namespace {
// The margins, the number's least width and the gaps of a ScoreRow's layouts.
constexpr int kTopMargin = 6;
constexpr int kBottomMargin = 6;
constexpr int kRightMargin = 8;
// Kept free on both sides of the number and counted into its width.
constexpr int kNumberPadding = 5;
constexpr int kNumberMinWidth = 48;
constexpr int kLineGap = 2;

QFont numberFont()
{
    return TextStyles::font(16, true);
}

QFont secondLineFont()
{
    return TextStyles::font(12);
}

// The height a one-line rich text label of that font asks for.
int richLineHeight(const QFont& font)
{
    QTextDocument document;
    document.setDocumentMargin(0);
    document.setDefaultFont(font);
    // The sample is Chinese like the real texts, so a fallback font used for such characters
    // counts in the height.
    document.setPlainText(QStringLiteral("离线歌曲"));
    return qCeil(document.size().height());
}
} // namespace

// The second line's height is measured once here, so that rows need not build a text document each
// time. The view must already have its model: the reset is connected only to the model found now.
ScoreRowDelegate::ScoreRowDelegate(ScoreRowMode mode, ScoreSelection* selection, int fixedHeight,
                                   RecordListView* view)
    : RecordRowDelegate(fixedHeight, view), m_mode(mode), m_selection(selection), m_view(view),
      m_fixedHeight(fixedHeight), m_secondLineHeight(richLineHeight(secondLineFont())),
      m_available(this, [this](qint64 musicId) { audioSettled(musicId); })
{
    view->setItemDelegate(this);
    view->setCursor(Qt::PointingHandCursor);
    // Without a fixed height each row is measured by itself, and a new width can change the
    // title's font, so the viewport's resizes are watched.
    if (fixedHeight <= 0) {
        view->setUniformItemSizes(false);
        view->viewport()->installEventFilter(this);
    }
    if (m_selection) {
        // The signal does not say which row lost the selection, so the whole viewport is repainted
        // to clear the old line and draw the new one.
        connect(m_selection, &ScoreSelection::changed, this, [this]() {
            if (m_view)
                m_view->viewport()->update();
        });
    }
    // New rows are other scores, or the same ones after a while: their files are looked up afresh.
    if (QAbstractItemModel* model = view->model())
        connect(model, &QAbstractItemModel::modelReset, this, &ScoreRowDelegate::forgetAvailability);
}

bool ScoreRowDelegate::eventFilter(QObject* watched, QEvent* event)
{
    // A title fitted into another width takes another height: the rows are laid out again.
    if (event->type() == QEvent::Resize && m_view && watched == m_view->viewport()) {
        const auto* resize = static_cast<QResizeEvent*>(event);
        // A change of height alone leaves the fitted titles as they are. The view answers the
        // signal by laying out its items, so no particular index is needed.
        if (resize->size().width() != resize->oldSize().width())
            Q_EMIT sizeHintChanged(QModelIndex());
    }
    return RecordRowDelegate::eventFilter(watched, event);
}

QString ScoreRowDelegate::numberText(const Song& score)
{
    // Number 12 reads "附12" for an addendum and "12" otherwise.
    return (score.isAddendum ? QStringLiteral("附") : QString()) + QString::number(score.no);
}

ScoreRowDelegate::Availability ScoreRowDelegate::availability(const SongPtr& score) const
{
    return m_available.lookup(score);
}

void ScoreRowDelegate::forgetAvailability()
{
    m_available.clear();
    if (m_view)
        m_view->viewport()->update();
}

// The cache calls this after dropping its entries, so the touched rows look at the disk afresh.
// The loop goes on after a match because several scores may share one audio.
void ScoreRowDelegate::audioSettled(qint64 musicId)
{
    auto* model = m_view ? qobject_cast<RecordListModelBase*>(m_view->model()) : nullptr;
    if (!model)
        return;
    for (int row = 0; row < model->rowCount(); ++row) {
        const SongPtr score = scoreAt(model->index(row, 0));
        if (score && ScoreAvailabilityCache::concerns(*score, musicId))
            model->touch(row);
    }
}

SongPtr ScoreRowDelegate::scoreAt(const QModelIndex& index) const
{
    // A class template cannot carry Q_OBJECT, hence dynamic_cast. An invalid index has a null
    // model and ends as a null score, like a model of another kind.
    const auto* model = dynamic_cast<const RecordListModel<SongPtr>*>(index.model());
    const SongPtr* score = model ? model->recordAt(index) : nullptr;
    return score ? *score : SongPtr();
}

bool ScoreRowDelegate::isSelected(const SongPtr& score) const
{
    // The check of score keeps a row without one from matching an empty selection.
    return m_selection && score && m_selection->current() == score;
}

// The order is fixed, but empty texts are dropped, so the first part is the lead only when the
// lead is not empty. paintScore() relies on this for its colours.
QStringList ScoreRowDelegate::secondLineParts(const SongPtr& score) const
{
    QStringList parts;
    if (!score)
        return parts;
    const Availability available = availability(score);
    for (const QString& text :
         {m_mode == ScoreRowMode::book ? score->bookName.value_or(QString()) : score->category,
          available.song, available.accompaniment, score->remark}) {
        if (!text.isEmpty())
            parts.append(text);
    }
    return parts;
}

// Only a category row can go without its second line: when it has no category and nothing to play.
// A remark alone does not bring the line up. The category is tested first, which spares the lookup
// when it is set.
bool ScoreRowDelegate::secondLineShown(const SongPtr& score) const
{
    if (m_mode != ScoreRowMode::category || !score->category.isEmpty())
        return true;
    const Availability available = availability(score);
    return !available.song.isEmpty() || !available.accompaniment.isEmpty();
}

QString ScoreRowDelegate::rowText(const SongPtr& score) const
{
    if (!score)
        return QString();
    QStringList lines{numberText(*score), score->name};
    if (secondLineShown(score))
        lines.append(secondLineParts(score).join(QLatin1Char(' ')));
    return lines.join(QLatin1Char('\n'));
}

// Needs a non-null score. The rectangle's height affects only the rectangles, while the title's
// font and secondShown follow from the score and the width.
ScoreRowDelegate::Layout ScoreRowDelegate::layoutFor(const SongPtr& score, const QRect& rect) const
{
    Layout layout;
    // Text 30 wide needs 40 with its padding and gets the minimum of 48; text 45 wide gets 55, and
    // the title column starts that much further right.
    const int numberWidth =
        qMax(kNumberMinWidth,
             QFontMetrics(numberFont()).horizontalAdvance(numberText(*score)) + 2 * kNumberPadding);
    const int top = rect.top() + kTopMargin;
    const int height = rect.height() - kTopMargin - kBottomMargin;
    layout.number = QRect(rect.left(), top, numberWidth, height);
    const QRect column(rect.left() + numberWidth, top, rect.width() - numberWidth - kRightMargin, height);
    layout.titleFont = TextStyles::font(16);
    // With no width or no name there is nothing to fit, and the font stays at its initial size.
    if (column.width() > 0 && !score->name.isEmpty())
        layout.titleFont.setPixelSize(
            FittedLabel::fittingPixelSize(layout.titleFont, score->name, column.width()));
    layout.secondShown = secondLineShown(score);
    if (!layout.secondShown) {
        layout.title = column;
        return layout;
    }
    // The column's room beyond what the two lines ask for goes to both alike; a lack is the title's.
    int titleHeight = QFontMetrics(layout.titleFont).height();
    int secondHeight = m_secondLineHeight;
    // With a title of 22 and a second line of 16, a column of 50 has 10 to spare: the lines get 27
    // and 21 around the gap of 2. A column of 36 lacks 4, so the title shrinks to 18. An odd pixel
    // goes to the second line.
    const int spare = column.height() - (titleHeight + kLineGap + secondHeight);
    if (spare >= 0) {
        titleHeight += spare / 2;
        secondHeight += spare - spare / 2;
    } else {
        titleHeight = qMax(0, titleHeight + spare);
    }
    layout.title = QRect(column.left(), column.top(), column.width(), titleHeight);
    layout.second = QRect(column.left(), column.top() + titleHeight + kLineGap, column.width(), secondHeight);
    return layout;
}

int ScoreRowDelegate::naturalHeight(const SongPtr& score, int width) const
{
    if (!score)
        return 0;
    // The height of 0 makes the rectangles useless here; only titleFont and secondShown are read
    // from this layout.
    const Layout layout = layoutFor(score, QRect(0, 0, width, 0));
    int height = kTopMargin + QFontMetrics(layout.titleFont).height() + kBottomMargin;
    if (layout.secondShown)
        height += kLineGap + m_secondLineHeight;
    // A long title may be scaled down below the number's height, so the number sets the least
    // height of the row.
    return qMax(height, kTopMargin + QFontMetrics(numberFont()).height() + kBottomMargin);
}

QSize ScoreRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (m_fixedHeight > 0)
        return RecordRowDelegate::sizeHint(option, index);
    // The title is fitted to the viewport's width, which is why a resize has to trigger a new
    // layout.
    const int width = m_view ? m_view->viewport()->width() : option.rect.width();
    return QSize(width, naturalHeight(scoreAt(index), width));
}

void ScoreRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const
{
    // Rows without a score are left unpainted here; a subclass that has such rows must draw them
    // itself.
    const SongPtr score = scoreAt(index);
    if (score)
        paintScore(painter, option.rect, option.palette, score);
}

void ScoreRowDelegate::paintScore(QPainter* painter, const QRect& rect, const QPalette& palette,
                                  const SongPtr& score) const
{
    const Layout layout = layoutFor(score, rect);
    const QColor text = palette.color(QPalette::WindowText);
    painter->save();
    painter->setClipRect(rect);
    painter->setPen(text);
    painter->setFont(numberFont());
    painter->drawText(layout.number.adjusted(kNumberPadding, 0, -kNumberPadding, 0), Qt::AlignCenter,
                      numberText(*score));
    painter->setFont(layout.titleFont);
    // The title's clip is undone before the second line sets its own. Intersecting both would
    // leave nothing, as the two rectangles do not overlap.
    painter->save();
    painter->setClipRect(layout.title, Qt::IntersectClip);
    painter->drawText(layout.title, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, score->name);
    painter->restore();
    if (layout.secondShown) {
        const QFont font = secondLineFont();
        const QFontMetrics metrics(font);
        painter->setFont(font);
        painter->setClipRect(layout.second, Qt::IntersectClip);
        // The parts stand apart by one non-breaking space, as the row's rich text writes them.
        const int gap = metrics.horizontalAdvance(QChar(0x00A0));
        // Centres the text line in its share of the spare room: 21 high with a line of 16 starts 2
        // below the top.
        const QRect line(layout.second.left(),
                         layout.second.top() + (layout.second.height() - m_secondLineHeight) / 2,
                         layout.second.width(), m_secondLineHeight);
        const QString lead =
            m_mode == ScoreRowMode::book ? score->bookName.value_or(QString()) : score->category;
        int x = line.left();
        const QStringList parts = secondLineParts(score);
        // Parts that would start at or beyond the right edge are skipped; one that starts before
        // it is cut off by the clip.
        for (int i = 0; i < parts.size() && x < line.right(); ++i) {
            // Only the lead takes the theme colour. When it is empty, the first part is an
            // availability text or the remark and keeps the normal colour.
            painter->setPen(i == 0 && !lead.isEmpty() ? themePrimaryColor() : text);
            painter->drawText(QRect(x, line.top(), line.right() - x + 1, line.height()),
                              Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, parts.at(i));
            x += metrics.horizontalAdvance(parts.at(i)) + gap;
        }
    }
    painter->restore();
    // Drawn after restore(), as the second line's clip would cut it off. It covers the row's last
    // pixel line over the full width.
    if (isSelected(score))
        painter->fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), themePrimaryColor());
}
