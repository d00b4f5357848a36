/*
 * Shows a filtered list of LRC tasks beside the score of the picked song. Typing, choosing a book,
 * tapping a row and clicking a tab only call the LrcTaskListController; its signals then refill
 * the list, the tabs and the bold row. The row model supplies a font that depends on the picked
 * song, and the row delegate paints both lines with that font's weight. Rows are matched by
 * musicId throughout, so the pick survives a refill of the list.
 */
#include "app/songs/ui/lyrics_task_panel.h"

#include "app/core/theme_colors.h"
#include "app/library/model/song.h"
#include "app/library/song_book_store.h"
#include "app/viewer/score_image_model.h"
#include "app/viewer/ui/image_view.h"
#include "app/widgets/app_icons.h"
#include "app/widgets/busy_spinner.h"
#include "app/widgets/page_controls.h"
#include "app/widgets/record_list_view.h"
#include "app/widgets/text_styles.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

// Answers only the font role itself and leaves the others to the base model. The weight is worked
// out on each request, so a changed pick needs a repaint but no stored fonts.
QVariant LrcTaskRowModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::FontRole)
        return RecordListModel<LrcTaskItem>::data(index, role);
    const LrcTaskItem* item = recordAt(index);
    if (!item)
        return QVariant();
    QFont font = TextStyles::font(14);
    // Without a pick the optional is empty and is not dereferenced, so the row gets the normal
    // weight.
    font.setWeight(m_currentMusicId && *m_currentMusicId == item->musicId ? QFont::Bold : QFont::Normal);
    return font;
}

void LrcTaskRowModel::setCurrentMusicId(std::optional<qint64> musicId)
{
    if (musicId == m_currentMusicId)
        return;
    // Gives -1 for an empty id, so clearing the pick or making the first one needs no separate
    // branch.
    const auto rowOf = [this](std::optional<qint64> id) {
        return id ? indexWhere([id](const LrcTaskItem& item) { return item.musicId == *id; }) : -1;
    };
    const int before = rowOf(m_currentMusicId);
    // Set between the two touches' lookups: the old row is found while the old id is still known,
    // and the new id is in place before a touched row asks data() for its font.
    m_currentMusicId = musicId;
    touch(before);
    touch(rowOf(musicId));
}

namespace {
QString barStyle()
{
    return QStringLiteral("background-color: %1; color: white;").arg(themePrimaryColor().name());
}

// One song: the score's number and title over the singer and size, both bold while it is the
// picked song.
class LrcTaskRowDelegate : public RecordRowDelegate
{
public:
    // The delegate reads records straight from this model, so it must be installed on a view that
    // shows the same model, as the panel does.
    LrcTaskRowDelegate(LrcTaskRowModel* model, QObject* parent)
        : RecordRowDelegate(LyricsTaskPanel::kRowHeight, parent), m_model(model)
    {
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const LrcTaskItem* item = m_model->recordAt(index);
        if (!item)
            return;
        // Paired with restore() below, so that pen and font do not leak into the next row.
        painter->save();
        paintPressed(painter, option, index);
        const QRect row = option.rect;
        const QFont title = index.data(Qt::FontRole).value<QFont>();
        QFont subtitle = TextStyles::font(12);
        // The model decides boldness only once, in the title's font; the subtitle copies the
        // weight from there.
        subtitle.setWeight(title.weight());
        const QFontMetrics titleMetrics(title);
        const QFontMetrics subtitleMetrics(subtitle);
        const int width = std::max(0, row.width() - 2 * kMargin);
        // Centres both lines with their gap of 2 as one block: in a row of 48 with lines of 19 and
        // 16, (48 - 19 - 2 - 16) / 2 leaves 5 above the title.
        int top = row.top() + (row.height() - titleMetrics.height() - 2 - subtitleMetrics.height()) / 2;
        painter->setPen(option.palette.color(QPalette::WindowText));
        painter->setFont(title);
        painter->drawText(
            QRect(row.left() + kMargin, top, width, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
            titleMetrics.elidedText(LrcTaskListController::rowTitle(*item), Qt::ElideRight, width));
        top += titleMetrics.height() + 2;
        painter->setFont(subtitle);
        painter->setPen(QColor(0x75, 0x75, 0x75));
        painter->drawText(
            QRect(row.left() + kMargin, top, width, subtitleMetrics.height()),
            Qt::AlignLeft | Qt::AlignVCenter,
            subtitleMetrics.elidedText(LrcTaskListController::rowSubtitle(*item), Qt::ElideRight, width));
        // QRect::bottom() is the last pixel line inside the row, so the separator is not painted
        // over by the next row.
        painter->fillRect(QRect(row.left(), row.bottom(), row.width(), 1), QColor(0x9E, 0x9E, 0x9E, 60));
        painter->restore();
    }

private:
    static constexpr int kMargin = 10;
    LrcTaskRowModel* m_model;
};
} // namespace

LyricsTaskPanel::LyricsTaskPanel(LrcTaskListController* controller, std::function<void()> openSideMenu,
                                 QWidget* parent)
    : QWidget(parent), m_controller(controller)
{
    setObjectName(QStringLiteral("lyricsTaskPanel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("lrcTaskBar"));
    bar->setFixedHeight(kBarHeight);
    bar->setAttribute(Qt::WA_StyledBackground);
    // The id selector keeps the colours on the bar itself; a bare rule would also apply to its
    // children, such as the book box.
    bar->setStyleSheet(QStringLiteral("#lrcTaskBar { %1 }").arg(barStyle()));
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(4, 0, 4, 0);
    barRow->addWidget(buildSideMenuButton(std::move(openSideMenu), bar));
    m_books = new QComboBox(bar);
    m_books->setObjectName(QStringLiteral("lrcTaskBooks"));
    m_books->setMinimumWidth(160);
    m_books->view()->setMaximumHeight(kMenuMaxHeight);
    barRow->addWidget(m_books);
    barRow->addStretch(1);
    auto* home = backToMainAction(bar);
    barRow->addWidget(home);
    layout->addWidget(bar);

    auto* body = new QHBoxLayout();
    body->setSpacing(0);
    auto* column = new QWidget(this);
    column->setFixedWidth(kColumnWidth);
    auto* columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(0);
    m_search = new QLineEdit(column);
    m_search->setObjectName(QStringLiteral("lrcTaskSearch"));
    m_search->setPlaceholderText(QStringLiteral("按编号或歌名搜索"));
    columnLayout->addWidget(m_search);
    m_model = new LrcTaskRowModel(this);
    m_list = new RecordListView(column);
    m_list->setObjectName(QStringLiteral("lrcTaskList"));
    m_list->setLongPressMillis(0);
    m_list->viewport()->setCursor(Qt::PointingHandCursor);
    m_list->setItemDelegate(new LrcTaskRowDelegate(m_model, m_list));
    m_list->setModel(m_model);
    columnLayout->addWidget(m_list, 1);
    m_tabRow = new QWidget(column);
    m_tabRow->setObjectName(QStringLiteral("lrcTaskTabs"));
    m_tabRow->setFixedHeight(kBarHeight);
    m_tabRow->setAttribute(Qt::WA_StyledBackground);
    m_tabRow->setStyleSheet(
        QStringLiteral("#lrcTaskTabs { %1 } QPushButton { color: white; border: none; } "
                       "QPushButton:checked { font-weight: bold; border-bottom: 3px solid white; }")
            .arg(barStyle()));
    m_tabLayout = new QHBoxLayout(m_tabRow);
    m_tabLayout->setContentsMargins(0, 0, 0, 0);
    m_tabLayout->setSpacing(0);
    columnLayout->addWidget(m_tabRow);
    // Not added to the layout: it is placed by hand at x 300 / 2 - 18 = 132 and raised, so it
    // floats over the list without moving it.
    auto* spinner = new BusySpinner(controller, "loading", column);
    spinner->move(kColumnWidth / 2 - 18, 120);
    spinner->raise();
    body->addWidget(column);
    // The score follows the controller's songNotifier directly; none of this panel's slots pass
    // the song on.
    body->addWidget(new ImageView(new ScoreImageModel(controller->songNotifier(), this), this), 1);
    layout->addLayout(body, 1);

    connect(m_search, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_controller->filterTasks(text); });
    // activated comes only from the user's choice, not from setCurrentIndex, so filling the box in
    // showBooks does not select a book.
    connect(m_books, &QComboBox::activated, this, [this](int index) {
        const qint64 id = m_books->itemData(index).toLongLong();
        m_controller->selectTaskBook(SongBookStore::current()->bookById(id));
    });
    connect(m_list, &RecordListView::rowTapped, this, [this](int row, const QPoint&) {
        if (row < 0 || row >= m_model->rowCount())
            return;
        // Copied first: the pick may load or filter the lists again.
        const LrcTaskItem item = m_model->record(row);
        m_controller->selectTask(item);
    });
    connect(controller, &LrcTaskListController::visibleChanged, this, &LyricsTaskPanel::showList);
    connect(controller, &LrcTaskListController::currentChanged, this, [this]() {
        const auto current = m_controller->currentItem();
        // No current item becomes an empty id, which takes the bold off the row picked before.
        m_model->setCurrentMusicId(current ? std::optional<qint64>(current->musicId) : std::nullopt);
    });
    connect(controller, &LrcTaskListController::tabsChanged, this, &LyricsTaskPanel::showTabs);
    // The signals report later changes only, so the state the controller already has is shown here
    // once.
    showBooks();
    showTabs();
    showList();
    controller->checkLrcAuditor();
}

// Each entry carries its book's id as item data, which the activated handler looks up again. The
// first book is preselected for display only; with no books the index is -1.
void LyricsTaskPanel::showBooks()
{
    m_books->clear();
    for (const SongBookPtr& book : m_controller->books())
        m_books->addItem(book->name, book->id);
    m_books->setCurrentIndex(m_books->count() > 0 ? 0 : -1);
}

// Adjusts the number of buttons to the titles and reuses the rest. Buttons are added and removed
// only at the end, so the index captured by each click handler stays equal to its place in m_tabs.
void LyricsTaskPanel::showTabs()
{
    const QStringList titles = m_controller->tabTitles();
    // Deleting a button also takes it out of the layout.
    while (m_tabs.size() > titles.size())
        delete m_tabs.takeLast();
    while (m_tabs.size() < titles.size()) {
        auto* button = new QPushButton(m_tabRow);
        button->setCheckable(true);
        const int index = int(m_tabs.size());
        connect(button, &QPushButton::clicked, this, [this, index]() { m_controller->selectTab(index); });
        m_tabLayout->addWidget(button, 1);
        m_tabs.append(button);
    }
    for (int i = 0; i < m_tabs.size(); ++i) {
        m_tabs[i]->setText(titles.at(i));
        // A click toggles a checkable button by itself, so the checked state is set again from the
        // controller's tab. setChecked does not emit clicked and cannot select a tab in turn.
        m_tabs[i]->setChecked(i == m_controller->tabIndex());
    }
}

void LyricsTaskPanel::showList()
{
    // A new filter text or tab refills the list; the rows that stay keep their places.
    m_model->updateRecords(m_controller->visibleItems(),
                           [](const LrcTaskItem& a, const LrcTaskItem& b) { return a.musicId == b.musicId; });
    const auto current = m_controller->currentItem();
    // Comes after the records are updated, because the row to repaint is looked up among the new
    // ones.
    m_model->setCurrentMusicId(current ? std::optional<qint64>(current->musicId) : std::nullopt);
    showTabs();
}
