#include "app/viewer/ui/score_row.h"

#include "app/core/theme_colors.h"
#include "app/library/song_book_store.h"
#include "app/widgets/fitted_label.h"
#include "app/widgets/text_styles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

ScoreRow::ScoreRow(SongPtr score, ScoreRowMode mode, ScoreSelection* selection,
                   std::function<void(const SongPtr&)> onTap, int fixedHeight, QWidget* parent)
    : QWidget(parent), m_score(std::move(score)), m_mode(mode), m_selection(selection),
      m_onTap(std::move(onTap))
{
    setObjectName(QStringLiteral("ScoreRow"));
    setCursor(Qt::PointingHandCursor);
    if (fixedHeight > 0)
        setFixedHeight(fixedHeight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 6, 8, 6);
    row->setSpacing(0);
    auto* number = new QLabel(numberText(), this);
    number->setObjectName(QStringLiteral("rowNumber"));
    number->setFont(TextStyles::font(16, true));
    number->setContentsMargins(5, 0, 5, 0);
    number->setMinimumWidth(48);
    number->setAlignment(Qt::AlignCenter);
    row->addWidget(number);
    auto* column = new QVBoxLayout();
    column->setSpacing(2);
    auto* title = new FittedLabel(m_score ? m_score->name : QString(), this);
    title->setObjectName(QStringLiteral("rowTitle"));
    title->setBaseFont(TextStyles::font(16));
    column->addWidget(title);
    m_second = new QLabel(secondLineText(), this);
    m_second->setObjectName(QStringLiteral("rowSecondLine"));
    m_second->setFont(TextStyles::font(12));
    m_second->setTextFormat(Qt::RichText);
    column->addWidget(m_second);
    const bool categoryEmpty = mode == ScoreRowMode::category && m_score && m_score->category.isEmpty() &&
                               availableSongText(*m_score).isEmpty() &&
                               availableAccompanimentText(*m_score).isEmpty();
    m_second->setVisible(!categoryEmpty);
    row->addLayout(column, 1);
    if (m_selection)
        connect(m_selection, &ScoreSelection::changed, this, qOverload<>(&QWidget::update));
}

QString ScoreRow::numberText() const
{
    if (!m_score)
        return QString();
    return (m_score->isAddendum ? QStringLiteral("附") : QString()) + QString::number(m_score->no);
}

QString ScoreRow::availableSongText(const Song& score)
{
    if (!SongBookStore::localSongFile(score).isEmpty())
        return QStringLiteral("离线歌曲");
    return score.gId >= 1 ? QStringLiteral("在线歌曲") : QString();
}

QString ScoreRow::availableAccompanimentText(const Song& score)
{
    if (!SongBookStore::localAccompanimentFile(score).isEmpty())
        return QStringLiteral("离线伴奏");
    return score.bId >= 1 ? QStringLiteral("在线伴奏") : QString();
}

QString ScoreRow::secondLineText() const
{
    if (!m_score)
        return QString();
    const QString lead =
        m_mode == ScoreRowMode::book ? m_score->bookName.value_or(QString()) : m_score->category;
    QStringList parts;
    if (!lead.isEmpty())
        parts << QStringLiteral("<span style=\"color:%1\">%2</span>")
                     .arg(themePrimaryColor().name(), lead.toHtmlEscaped());
    for (const QString& text : {availableSongText(*m_score), availableAccompanimentText(*m_score)}) {
        if (!text.isEmpty())
            parts << text.toHtmlEscaped();
    }
    if (!m_score->remark.isEmpty())
        parts << m_score->remark.toHtmlEscaped();
    return parts.join(QStringLiteral("&nbsp;"));
}

bool ScoreRow::isSelected() const
{
    return m_selection && m_score && m_selection->current() == m_score;
}

void ScoreRow::paintEvent(QPaintEvent*)
{
    if (!isSelected())
        return;
    QPainter painter(this);
    painter.fillRect(QRect(0, height() - 1, width(), 1), themePrimaryColor());
}

void ScoreRow::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    // A tap whose handler rebuilds the list deletes this row: the handler keeps its own copies.
    const SongPtr score = m_score;
    const auto onTap = m_onTap;
    if (m_selection)
        m_selection->setCurrent(score);
    if (onTap)
        onTap(score);
}
