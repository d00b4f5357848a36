#include "app/songs/ui/lyrics_task_panel.h"

#include "app/core/theme_colors.h"
#include "app/library/model/song.h"
#include "app/library/song_book_store.h"
#include "app/viewer/score_image_model.h"
#include "app/viewer/ui/image_view.h"
#include "app/widgets/app_icons.h"
#include "app/widgets/busy_spinner.h"
#include "app/widgets/page_controls.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int kMusicIdRole = Qt::UserRole + 1;

QString barStyle()
{
    return QStringLiteral("background-color: %1; color: white;").arg(themePrimaryColor().name());
}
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
    m_list = new QListWidget(column);
    m_list->setObjectName(QStringLiteral("lrcTaskList"));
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
    auto* spinner = new BusySpinner(controller, "loading", column);
    spinner->move(kColumnWidth / 2 - 18, 120);
    spinner->raise();
    body->addWidget(column);
    body->addWidget(new ImageView(new ScoreImageModel(controller->songNotifier(), this), this), 1);
    layout->addLayout(body, 1);

    connect(m_search, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_controller->filterTasks(text); });
    connect(m_books, &QComboBox::activated, this, [this](int index) {
        const qint64 id = m_books->itemData(index).toLongLong();
        m_controller->selectTaskBook(SongBookStore::current()->bookById(id));
    });
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem* row) {
        const qint64 musicId = row->data(kMusicIdRole).toLongLong();
        for (const LrcTaskItem& item : m_controller->visibleItems()) {
            if (item.musicId == musicId) {
                m_controller->selectTask(item);
                break;
            }
        }
    });
    connect(controller, &LrcTaskListController::visibleChanged, this, &LyricsTaskPanel::showList);
    connect(controller, &LrcTaskListController::currentChanged, this, &LyricsTaskPanel::showList);
    connect(controller, &LrcTaskListController::tabsChanged, this, &LyricsTaskPanel::showTabs);
    showBooks();
    showTabs();
    showList();
    controller->checkLrcAuditor();
}

void LyricsTaskPanel::showBooks()
{
    m_books->clear();
    for (const SongBookPtr& book : m_controller->books())
        m_books->addItem(book->name, book->id);
    m_books->setCurrentIndex(m_books->count() > 0 ? 0 : -1);
}

void LyricsTaskPanel::showTabs()
{
    const QStringList titles = m_controller->tabTitles();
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
        m_tabs[i]->setChecked(i == m_controller->tabIndex());
    }
}

void LyricsTaskPanel::showList()
{
    m_list->clear();
    const auto current = m_controller->currentItem();
    for (const LrcTaskItem& item : m_controller->visibleItems()) {
        auto* row = new QListWidgetItem(LrcTaskListController::rowTitle(item) + QLatin1Char('\n') +
                                            LrcTaskListController::rowSubtitle(item),
                                        m_list);
        row->setData(kMusicIdRole, item.musicId);
        const bool selected = current && current->musicId == item.musicId;
        QFont font = m_list->font();
        font.setWeight(selected ? QFont::Bold : QFont::Normal);
        row->setFont(font);
        if (selected)
            m_list->setCurrentItem(row);
    }
    showTabs();
}
