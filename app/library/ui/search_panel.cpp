/*
 * Builds the search form, the result list and a history layer over that list, and keeps them in
 * step with the controller. User input goes to the controller as a search, a kind or a filter; its
 * signals come back to rebuildResults(), refreshState() and rebuildHistory(), which read the new
 * state from it. Changing the kind, a filter or the recognised book repeats the search when a term
 * is present. The controller is held by a QPointer and may be null, in which case the panel shows
 * no rows and starts no search.
 */
#include "app/library/ui/search_panel.h"

#include "app/library/search_panel_controller.h"
#include "app/library/song_book_list.h"
#include "app/library/song_book_store.h"
#include "app/library/ui/search_result_delegate.h"
#include "app/widgets/panel_title_bar.h"
#include "app/widgets/record_list_model.h"
#include "app/widgets/record_list_view.h"
#include "app/widgets/text_styles.h"

#include <QAbstractItemView>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCompleter>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStringListModel>
#include <QVBoxLayout>

namespace {
// The history layer: a tap on its empty part hides it.
class HistoryLayer : public QWidget
{
public:
    // The callback runs on a left-button release that reaches the layer itself; a click on one of
    // its buttons is handled by that button.
    HistoryLayer(std::function<void()> onEmptyTap, QWidget* parent)
        : QWidget(parent), m_onEmptyTap(std::move(onEmptyTap))
    {
        setObjectName(QStringLiteral("historyLayer"));
        // Without its own background the layer would let the result rows below show through.
        setAutoFillBackground(true);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && m_onEmptyTap)
            m_onEmptyTap();
    }

private:
    std::function<void()> m_onEmptyTap;
};
} // namespace

// The order matters at the end: widgets, model and delegate must exist before the two refresh
// calls use them. The controller's signals are connected only when there is a controller.
SearchPanel::SearchPanel(SearchPanelController* controller, std::function<void()> onClose,
                         std::function<void(const SongPtr&)> onOpenScore, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_onOpenScore(std::move(onOpenScore))
{
    setObjectName(QStringLiteral("SearchPanel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bar = new PanelTitleBar(QStringLiteral("歌谱搜索"), std::move(onClose), this);
    bar->followTheme(m_controller);
    auto* run = bar->addTextButton(QStringLiteral("搜索"), QStringLiteral("searchButton"));
    connect(run, &QPushButton::clicked, this, &SearchPanel::search);
    column->addWidget(bar);

    auto* first = new QHBoxLayout();
    first->setContentsMargins(6, 6, 6, 2);
    m_term = new QLineEdit(this);
    m_term->setObjectName(QStringLiteral("termField"));
    m_term->setPlaceholderText(QStringLiteral("多个搜索词用空格隔开"));
    m_term->setClearButtonEnabled(true);
    m_term->setFont(TextStyles::font(14));
    m_term->setMinimumHeight(34);
    m_term->installEventFilter(this);
    connect(m_term, &QLineEdit::returnPressed, this, &SearchPanel::search);
    first->addWidget(m_term, 1);
    m_book = new QLineEdit(this);
    m_book->setObjectName(QStringLiteral("bookField"));
    m_book->setPlaceholderText(QStringLiteral("指定歌本"));
    m_book->setFixedWidth(120);
    m_book->setMinimumHeight(34);
    m_book->setFont(TextStyles::font(14));
    // The names are read once here, so the completer keeps this list for the panel's lifetime.
    const QStringList names = m_controller ? m_controller->bookNames() : QStringList();
    auto* completer = new QCompleter(new QStringListModel(names, this), this);
    // Typing any part of a book's name offers it, but upper and lower case must match.
    completer->setFilterMode(Qt::MatchContains);
    completer->setCaseSensitivity(Qt::CaseSensitive);
    completer->popup()->setMaximumHeight(200);
    m_book->setCompleter(completer);
    // Searches again only when the recognised book changes, not at each keystroke. Unknown names
    // count as id 0: typing towards the name of book 12 stays at 0 without a search, completing it
    // gives 12 and searches, and deleting a character gives 0 and searches once more.
    connect(m_book, &QLineEdit::textChanged, this, [this](const QString& text) {
        const SongBookPtr book = SongBookStore::current()->bookByName(text.trimmed());
        const qint64 id = book ? book->id : 0;
        if (id != m_chosenBookId) {
            m_chosenBookId = id;
            searchAgainWhenTerm();
        }
    });
    first->addWidget(m_book);
    column->addLayout(first);

    auto* second = new QHBoxLayout();
    second->setContentsMargins(6, 0, 6, 4);
    m_byTitle = new QRadioButton(QStringLiteral("歌名"), this);
    m_byLyrics = new QRadioButton(QStringLiteral("歌词"), this);
    m_byTitle->setChecked(true);
    // The ids 0 and 1 are the kinds handed to setSearchKind() and compared in refreshState(); they
    // must stay equal in both places.
    auto* kinds = new QButtonGroup(this);
    kinds->addButton(m_byTitle, 0);
    kinds->addButton(m_byLyrics, 1);
    m_withSong = new QCheckBox(QStringLiteral("含歌曲"), this);
    m_withAccompaniment = new QCheckBox(QStringLiteral("含伴奏"), this);
    for (QWidget* control :
         std::initializer_list<QWidget*>{m_byTitle, m_byLyrics, m_withSong, m_withAccompaniment}) {
        control->setFont(TextStyles::font(13));
        second->addWidget(control);
    }
    second->addStretch(1);
    column->addLayout(second);

    m_progress = new QProgressBar(this);
    // An empty range makes the bar a busy indicator, as no amount of progress is known.
    m_progress->setRange(0, 0);
    m_progress->setFixedHeight(3);
    m_progress->setTextVisible(false);
    m_progress->hide();
    column->addWidget(m_progress);

    // The model is made before the delegate, so the text function has to cope with a delegate that
    // is still null.
    m_results = new RecordListModel<SongPtr>(
        [this](const SongPtr& song) { return m_delegate ? m_delegate->rowText(song) : QString(); }, this);
    m_list = new RecordListView(this);
    m_list->setObjectName(QStringLiteral("searchResults"));
    m_list->viewport()->setBackgroundRole(QPalette::Window);
    // A row has no menu: a long press is a tap.
    m_list->setLongPressMillis(0);
    m_list->setModel(m_results);
    m_delegate = new SearchResultDelegate(m_list);
    connect(m_list, &RecordListView::rowTapped, this, &SearchPanel::resultTapped);
    column->addWidget(m_list, 1);

    // The layer is a child of the panel but in no layout; rebuildHistory() and resizeEvent() lay
    // it over the list.
    m_historyLayer = new HistoryLayer(
        [this]() {
            if (m_controller)
                m_controller->hideSearchHistory();
            m_list->verticalScrollBar()->setValue(0);
        },
        this);
    m_historyLayer->hide();

    if (m_controller) {
        // idClicked and clicked come from the user alone, not from setChecked(), so refreshState()
        // can set the buttons without starting a search.
        connect(kinds, &QButtonGroup::idClicked, this, [this](int id) {
            m_controller->setSearchKind(id);
            searchAgainWhenTerm();
        });
        // The controller holds a single filter value, so ticking one box replaces the other's
        // filter; refreshState() then leaves only the matching box ticked.
        connect(m_withSong, &QCheckBox::clicked, this, [this](bool checked) {
            m_controller->setFilter(checked ? SearchFilter::withSong : SearchFilter::none);
            searchAgainWhenTerm();
        });
        connect(m_withAccompaniment, &QCheckBox::clicked, this, [this](bool checked) {
            m_controller->setFilter(checked ? SearchFilter::withAccompaniment : SearchFilter::none);
            searchAgainWhenTerm();
        });
        connect(m_controller, &SearchPanelController::resultsChanged, this, &SearchPanel::rebuildResults);
        connect(m_controller, &SearchPanelController::stateChanged, this, &SearchPanel::refreshState);
        connect(m_controller, &SearchPanelController::historyChanged, this, &SearchPanel::rebuildHistory);
        // A new theme colour changes no record, so the rows must be told to repaint.
        connect(m_controller, &BaseController::themeColorChanged, m_list->viewport(),
                qOverload<>(&QWidget::update));
    }
    // The signals report later changes only; the controller's present state is fetched here.
    refreshState();
    rebuildResults();
}

void SearchPanel::search()
{
    if (m_controller)
        m_controller->runPanelSearch(m_term->text(), m_book->text());
}

// The text is not trimmed here, so a term made of spaces counts as present.
void SearchPanel::searchAgainWhenTerm()
{
    if (!m_term->text().isEmpty())
        search();
}

int SearchPanel::rowCount() const
{
    return m_results->rowCount();
}

// An index outside the rows gives a null SongPtr.
SongPtr SearchPanel::rowScore(int index) const
{
    return index >= 0 && index < m_results->rowCount() ? m_results->record(index) : SongPtr();
}

void SearchPanel::refreshState()
{
    if (!m_controller)
        return;
    m_withSong->setChecked(m_controller->filter() == SearchFilter::withSong);
    m_withAccompaniment->setChecked(m_controller->filter() == SearchFilter::withAccompaniment);
    // The checked button of an exclusive group ignores setChecked(false), so the mark moves
    // through the call that passes true: for kind 0 the first line does nothing to a checked
    // lyrics button, and the second takes the mark from it.
    m_byLyrics->setChecked(m_controller->searchKind() == 1);
    m_byTitle->setChecked(m_controller->searchKind() == 0);
    m_progress->setVisible(m_controller->loading());
}

void SearchPanel::rebuildResults()
{
    m_results->setRecords(m_controller ? m_controller->results() : QList<SongPtr>());
}

void SearchPanel::resultTapped(int row, const QPoint& posInRow)
{
    // Opening the score may start another search, which replaces the rows.
    const SongPtr song = m_results->record(row);
    // The tap is tested against the same rectangle the delegate paints the button in, computed
    // from the row's current width.
    if (SearchResultDelegate::wordsButtonRect(m_list->rowRect(row).width()).contains(posInRow)) {
        if (m_controller)
            m_controller->showSongWordsWithHits(song);
        return;
    }
    if (m_onOpenScore)
        m_onOpenScore(song);
}

void SearchPanel::rebuildHistory()
{
    // A widget holds one layout at a time, so the old one must go before a new one can be
    // installed. Deleting it also deletes the nested grid, but not the buttons.
    delete m_historyLayer->layout();
    // A tapped term or "清除历史记录" itself asks for the rebuild: they go once the click returns.
    for (QWidget* old : m_historyLayer->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        old->hide();
        // Taken off the layer at once, an old button is not found again by a rebuild that runs
        // before its deletion.
        old->setParent(nullptr);
        old->deleteLater();
    }
    if (!m_controller || !m_controller->historyShown()) {
        m_historyLayer->hide();
        return;
    }
    auto* column = new QVBoxLayout(m_historyLayer);
    column->setContentsMargins(8, 8, 8, 8);
    auto* grid = new QGridLayout();
    grid->setSpacing(6);
    const QStringList& terms = m_controller->history();
    for (int i = 0; i < terms.size(); ++i) {
        auto* button = new QPushButton(terms.at(i), m_historyLayer);
        button->setObjectName(QStringLiteral("historyTerm"));
        button->setFont(TextStyles::font(13));
        // The click handler keeps its own copy, since the history list may have changed by the
        // time the button is pressed.
        const QString term = terms.at(i);
        connect(button, &QPushButton::clicked, this, [this, term]() {
            m_term->setText(term);
            m_list->verticalScrollBar()->setValue(0);
            search();
        });
        // Three terms fill a row: the fifth, i = 4, lands in row 1, column 1.
        grid->addWidget(button, i / 3, i % 3);
    }
    column->addLayout(grid);
    auto* clear = new QPushButton(QStringLiteral("清除历史记录"), m_historyLayer);
    clear->setObjectName(QStringLiteral("clearHistory"));
    clear->setFont(TextStyles::font(13));
    connect(clear, &QPushButton::clicked, m_controller, &SearchPanelController::clearSearchHistory);
    column->addWidget(clear, 0, Qt::AlignHCenter);
    column->addStretch(1);
    // The list may have moved since the last rebuild, and raise() then keeps the layer above it.
    m_historyLayer->setGeometry(m_list->geometry());
    m_historyLayer->show();
    m_historyLayer->raise();
}

bool SearchPanel::eventFilter(QObject* watched, QEvent* event)
{
    // History opens only from an empty field, so a click to edit an existing term leaves the
    // results in view. The event is passed on, and the field still handles the click.
    if (watched == m_term && event->type() == QEvent::MouseButtonRelease && m_term->text().isEmpty() &&
        m_controller)
        m_controller->showSearchHistory();
    return QWidget::eventFilter(watched, event);
}

void SearchPanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Songs may have been downloaded or deleted while the panel was away.
    m_delegate->forgetAvailability();
}

void SearchPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_historyLayer->setGeometry(m_list->geometry());
}

void SearchPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
}
