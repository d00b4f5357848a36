#include "app/library/ui/search_panel.h"

#include "app/library/search_panel_controller.h"
#include "app/library/song_book_store.h"
#include "app/viewer/ui/score_row.h"
#include "app/widgets/app_icons.h"
#include "app/widgets/icon_glyphs.h"
#include "app/widgets/panel_title_bar.h"
#include "app/widgets/row_list.h"
#include "app/widgets/text_styles.h"

#include <QAbstractItemView>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCompleter>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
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
// One hit: number, title with its remark, then book name and what can be played; the button
// at the end shows the lyrics, a tap elsewhere opens the score.
class SearchResultRow : public QWidget
{
public:
    SearchResultRow(const SongPtr& song, std::function<void()> onTap, std::function<void()> onWords,
                    QWidget* parent)
        : QWidget(parent), m_onTap(std::move(onTap))
    {
        setObjectName(QStringLiteral("searchRow"));
        setProperty("scoreId", song->id);
        setCursor(Qt::PointingHandCursor);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(6, 4, 4, 4);
        auto* number = new QLabel(
            (song->isAddendum ? QStringLiteral("附") : QString()) + QString::number(song->no), this);
        number->setFont(TextStyles::font(15, true));
        number->setMinimumWidth(44);
        number->setAlignment(Qt::AlignCenter);
        row->addWidget(number);
        auto* column = new QVBoxLayout();
        column->setSpacing(1);
        QString title = song->name;
        if (!song->remark.isEmpty())
            title += QStringLiteral("(") + song->remark + QStringLiteral(")");
        auto* titleLabel = new QLabel(title, this);
        titleLabel->setObjectName(QStringLiteral("resultTitle"));
        titleLabel->setFont(TextStyles::font(16));
        column->addWidget(titleLabel);
        QStringList parts;
        for (const QString& part : {song->bookName.value_or(QString()), ScoreRow::availableSongText(*song),
                                    ScoreRow::availableAccompanimentText(*song)}) {
            if (!part.isEmpty())
                parts.append(part);
        }
        if (!parts.isEmpty()) {
            auto* second = new QLabel(parts.join(QStringLiteral("  ")), this);
            second->setFont(TextStyles::font(12));
            second->setStyleSheet(QStringLiteral("color: #757575;"));
            column->addWidget(second);
        }
        row->addLayout(column, 1);
        auto* words = new QPushButton(this);
        words->setObjectName(QStringLiteral("wordsButton"));
        words->setFlat(true);
        words->setToolTip(QStringLiteral("歌词"));
        words->setIcon(AppIcons::icon(IconGlyphs::kLyrics, 22, QColor(0x75, 0x75, 0x75)));
        words->setFixedSize(40, 40);
        connect(words, &QPushButton::clicked, this, std::move(onWords));
        row->addWidget(words);
        setMinimumHeight(54);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onTap)
            m_onTap();
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(QRect(0, height() - 1, width(), 1), QColor(0x9E, 0x9E, 0x9E, 60));
    }

private:
    std::function<void()> m_onTap;
};

// The history layer: a tap on its empty part hides it.
class HistoryLayer : public QWidget
{
public:
    HistoryLayer(std::function<void()> onEmptyTap, QWidget* parent)
        : QWidget(parent), m_onEmptyTap(std::move(onEmptyTap))
    {
        setObjectName(QStringLiteral("historyLayer"));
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
    const QStringList names = m_controller ? m_controller->bookNames() : QStringList();
    auto* completer = new QCompleter(new QStringListModel(names, this), this);
    completer->setFilterMode(Qt::MatchContains);
    completer->setCaseSensitivity(Qt::CaseSensitive);
    completer->popup()->setMaximumHeight(200);
    m_book->setCompleter(completer);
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
    m_progress->setRange(0, 0);
    m_progress->setFixedHeight(3);
    m_progress->setTextVisible(false);
    m_progress->hide();
    column->addWidget(m_progress);

    m_rows = new RowList(this);
    column->addWidget(m_rows, 1);

    m_historyLayer = new HistoryLayer(
        [this]() {
            if (m_controller)
                m_controller->hideSearchHistory();
            m_rows->verticalScrollBar()->setValue(0);
        },
        this);
    m_historyLayer->hide();

    if (m_controller) {
        connect(kinds, &QButtonGroup::idClicked, this, [this](int id) {
            m_controller->setSearchKind(id);
            searchAgainWhenTerm();
        });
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
    }
    refreshState();
    rebuildResults();
}

void SearchPanel::search()
{
    if (m_controller)
        m_controller->runPanelSearch(m_term->text(), m_book->text());
}

void SearchPanel::searchAgainWhenTerm()
{
    if (!m_term->text().isEmpty())
        search();
}

int SearchPanel::rowCount() const
{
    return m_rows->rowCount();
}

QWidget* SearchPanel::row(int index) const
{
    return m_rows->row(index);
}

void SearchPanel::refreshState()
{
    if (!m_controller)
        return;
    m_withSong->setChecked(m_controller->filter() == SearchFilter::withSong);
    m_withAccompaniment->setChecked(m_controller->filter() == SearchFilter::withAccompaniment);
    m_byLyrics->setChecked(m_controller->searchKind() == 1);
    m_byTitle->setChecked(m_controller->searchKind() == 0);
    m_progress->setVisible(m_controller->loading());
}

void SearchPanel::rebuildResults()
{
    m_rows->clearRows();
    if (!m_controller)
        return;
    QPointer<SearchPanelController> controller = m_controller;
    for (const SongPtr& song : m_controller->results()) {
        m_rows->addRow(new SearchResultRow(
            song,
            [this, song]() {
                if (m_onOpenScore)
                    m_onOpenScore(song);
            },
            [controller, song]() {
                if (controller)
                    controller->showSongWordsWithHits(song);
            },
            this));
    }
}

void SearchPanel::rebuildHistory()
{
    delete m_historyLayer->layout();
    // A tapped term or "清除历史记录" itself asks for the rebuild: they go once the click returns.
    for (QWidget* old : m_historyLayer->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        old->hide();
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
        const QString term = terms.at(i);
        connect(button, &QPushButton::clicked, this, [this, term]() {
            m_term->setText(term);
            m_rows->verticalScrollBar()->setValue(0);
            search();
        });
        grid->addWidget(button, i / 3, i % 3);
    }
    column->addLayout(grid);
    auto* clear = new QPushButton(QStringLiteral("清除历史记录"), m_historyLayer);
    clear->setObjectName(QStringLiteral("clearHistory"));
    clear->setFont(TextStyles::font(13));
    connect(clear, &QPushButton::clicked, m_controller, &SearchPanelController::clearSearchHistory);
    column->addWidget(clear, 0, Qt::AlignHCenter);
    column->addStretch(1);
    m_historyLayer->setGeometry(m_rows->geometry());
    m_historyLayer->show();
    m_historyLayer->raise();
}

bool SearchPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_term && event->type() == QEvent::MouseButtonRelease && m_term->text().isEmpty() &&
        m_controller)
        m_controller->showSearchHistory();
    return QWidget::eventFilter(watched, event);
}

void SearchPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_historyLayer->setGeometry(m_rows->geometry());
}

void SearchPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
}
