/*
 * Builds the score upload page and keeps it in step with its ScoreUploadController. Fields, taps
 * and buttons call the controller; its signals lead back to showBooks, showList and showSelection,
 * which read its state afresh instead of keeping a copy of the choice. The records shown live in
 * m_entries. Rows are painted from scoreRowText, and the selected one is a widget that buildRow
 * makes from the same texts. An update or removal of one entry touches that row, while a new set
 * of entries goes through showList, which ends in showSelection.
 */
#include "app/transfer/ui/upload_scores_panel.h"

#include "app/core/registry.h"
#include "app/core/theme_colors.h"
#include "app/songs/lyrics_editor_opener.h"
#include "app/transfer/ui/upload_page_parts.h"
#include "app/transfer/ui/upload_row_list.h"
#include "app/transfer/upload_songs_controller.h"
#include "app/viewer/score_image_model.h"
#include "app/viewer/score_panels.h"
#include "app/viewer/ui/image_view.h"
#include "app/widgets/app_icons.h"
#include "app/widgets/busy_spinner.h"
#include "app/widgets/record_list_model.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace UploadPageParts;

namespace {
constexpr int kDeleteIcon = 0xE872; // delete

// The caption is also the object name, so a button can be looked up by its text.
QPushButton* smallButton(const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(text);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid %1; border-radius: 4px; color: %1; "
                                         "padding: 2px 6px; background: white; }")
                              .arg(themePrimaryColor().name()));
    return button;
}

// The texts of a list row. The chosen row leaves out the song and accompaniment marks: its
// buttons tell what is uploaded.
UploadRowText scoreRowText(const SongPtr& entry, bool chosen)
{
    UploadRowText text;
    text.title = scoreTitle(*entry);
    text.titleBold = chosen;
    if (entry->isDeleted)
        text.mark = QStringLiteral("未通过");
    // Each piece brings its own trailing space, and an id of 1 or more means the recording exists.
    // Category "A", a song, no accompaniment and remark "r" give "A 歌曲✓ r", or "A r" when chosen.
    // With none of them the detail is empty and the row has one line.
    text.detail = entry->category.isEmpty() ? QString() : entry->category + QLatin1Char(' ');
    if (!chosen) {
        if (entry->gId >= 1)
            text.detail += QStringLiteral("歌曲✓ ");
        if (entry->bId >= 1)
            text.detail += QStringLiteral("伴奏✓ ");
    }
    text.detail += entry->remark;
    text.detailColour = QColor(0x66, 0x66, 0x66);
    return text;
}
} // namespace

// The controller is used while building, so it must not be null here; afterwards it is held
// through a QPointer and not owned.
UploadScoresPanel::UploadScoresPanel(ScoreUploadController* controller, std::function<void()> openSideMenu,
                                     QWidget* parent)
    : QWidget(parent), m_controller(controller)
{
    setObjectName(QStringLiteral("uploadScoresPanel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_books = new QComboBox(this);
    m_books->setObjectName(QStringLiteral("scoreUploadBooks"));
    m_books->setMinimumWidth(180);
    // Adding the combo box to the bar's layout moves it from the panel to the bar as its parent.
    layout->addWidget(headerBar(QStringLiteral("scoreUploadBar"), std::move(openSideMenu), m_books, this));

    auto* body = new QHBoxLayout();
    body->setSpacing(0);
    QWidget* column =
        listColumn(QStringLiteral("scoreUploadColumn"), ScoreUploadController::kListWidth, this);
    auto* columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(4, 4, 4, 0);
    columnLayout->setSpacing(4);
    m_search = new QLineEdit(column);
    m_search->setObjectName(QStringLiteral("scoreUploadSearch"));
    m_search->setPlaceholderText(QStringLiteral("按编号或歌名搜索"));
    columnLayout->addWidget(m_search);
    auto* radios = new QHBoxLayout();
    auto* group = new QButtonGroup(column);
    const QStringList modes = {QStringLiteral("全部"), QStringLiteral("未上传歌曲"),
                               QStringLiteral("未上传伴奏")};
    // The button ids are the filter modes, 0 to 2, so the order of the labels has to match what
    // the controller means by each mode. The mode in force when the page is built starts out
    // checked.
    for (int i = 0; i < modes.size(); ++i) {
        auto* radio = new QRadioButton(modes.at(i), column);
        radio->setChecked(i == controller->filterMode());
        group->addButton(radio, i);
        radios->addWidget(radio);
    }
    columnLayout->addLayout(radios);
    // This is the model's own text for a record; the painted rows take theirs from the list's text
    // function below.
    m_entries = new RecordListModel<SongPtr>(
        [](const SongPtr& entry) {
            return scoreTitle(*entry) + (entry->isDeleted ? QStringLiteral(" 未通过") : QString());
        },
        this);
    // Passes false for chosen because in this panel a chosen row gets a widget and is not painted
    // from here. The margins and spacing equal those in buildRow, so the texts keep their place
    // when a row is chosen.
    m_list = new UploadRowList(
        QMargins(8, 6, 8, 6), 4, [this](int row) { return scoreRowText(m_entries->record(row), false); },
        column);
    m_list->setObjectName(QStringLiteral("scoreUploadList"));
    m_list->setModel(m_entries);
    connect(m_list, &RecordListView::rowTapped, this, [this](int row, const QPoint&) { entryTapped(row); });
    columnLayout->addWidget(m_list, 1);
    // Outside the layout, so that it can lie over the list; it therefore has to be placed and
    // raised by hand.
    auto* spinner = new BusySpinner(controller, "loading", column);
    spinner->move(ScoreUploadController::kListWidth / 2 - 18, 140);
    spinner->raise();
    body->addWidget(column);
    auto* image = new ImageView(new ScoreImageModel(controller->notifier(), this), this);
    body->addWidget(image, 1);
    layout->addLayout(body, 1);

    QWidget* bottom = themeBar(QStringLiteral("scoreUploadBottom"), this);
    auto* bottomRow = new QHBoxLayout(bottom);
    bottomRow->setContentsMargins(8, 0, 8, 0);
    auto* upload = new QPushButton(QStringLiteral("上传歌谱"), bottom);
    upload->setObjectName(QStringLiteral("uploadScoreButton"));
    auto* words = new QPushButton(QStringLiteral("编辑歌词"), bottom);
    words->setObjectName(QStringLiteral("editWordsButton"));
    // Decided once, when the page is built. The click looks the service up again and does nothing
    // if there is none.
    words->setVisible(Registry::isServed<WordsEditOpener>());
    auto* categories = new QPushButton(QStringLiteral("歌本分类"), bottom);
    for (QPushButton* button : {upload, words, categories}) {
        button->setFixedSize(80, 35);
        bottomRow->addWidget(button);
    }
    bottomRow->addStretch(1);
    m_status = new QLabel(bottom);
    m_status->setObjectName(QStringLiteral("scoreUploadStatus"));
    m_status->setStyleSheet(QStringLiteral("color: white;"));
    bottomRow->addWidget(m_status);
    bottomRow->addStretch(1);
    bottomRow->addWidget(infoMark(ScoreUploadController::kNotice, bottom));
    layout->addWidget(bottom);

    // The page owns the badge as its parent and the controller's signals drive it, so no pointer
    // is kept.
    new UploadProgressBadge(controller, QStringLiteral("scoreUploadProgress"), this);

    connect(m_search, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_controller->applyUploadFilter(text); });
    // idClicked comes from a user's click, not from setChecked, so checking the first radio above
    // sends nothing to the controller.
    connect(group, &QButtonGroup::idClicked, this, [this](int id) { m_controller->setFilterMode(id); });
    // activated is sent for a user's choice, so showBooks can clear and refill the box without
    // choosing a book. The range check passes over the extra item showBooks may append: with three
    // books that item is number 3, and picking it does nothing.
    connect(m_books, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index < m_controller->books().size())
            m_controller->chooseBook(m_controller->books().at(index));
    });
    connect(upload, &QPushButton::clicked, this, [this]() { m_controller->pickScoreFilesForUpload(); });
    connect(words, &QPushButton::clicked, this, [this]() {
        if (const auto opener = Registry::service<WordsEditOpener>())
            opener->openWordsEditPanel(m_controller->selectedEntry(), false);
    });
    connect(categories, &QPushButton::clicked, this, [this]() { m_controller->editBookCategories(); });
    connect(image, &ImageView::imageSizeKnown, this,
            [this](int width, int height) { m_controller->setImageSize(QSize(width, height)); });
    connect(controller, &ScoreUploadController::statusTextChanged, this,
            [this]() { m_status->setText(m_controller->statusText()); });
    connect(controller, &ScoreUploadController::booksChanged, this, &UploadScoresPanel::showBooks);
    connect(controller, &ScoreUploadController::selectedBookChanged, this, &UploadScoresPanel::showBooks);
    connect(controller, &ScoreUploadController::shownEntriesChanged, this, &UploadScoresPanel::showList);
    // A choice, a change or a deletion touches its rows only; the list keeps its place.
    connect(controller, &ScoreUploadController::selectionChanged, this, &UploadScoresPanel::showSelection);
    connect(controller, &ScoreUploadController::entryUpdated, this, [this](const SongPtr& entry) {
        const int row = m_entries->indexWhere([&](const SongPtr& shown) { return shown == entry; });
        // The chosen row's labels and buttons were fixed when it was built, so it needs a new
        // widget: an entry that has just got a song trades its upload button for the delete,
        // singer and Lrc buttons. Testing row >= 0 keeps an entry that isn't shown from matching
        // chosenRow(), which is -1 when nothing is chosen.
        if (row >= 0 && row == m_list->chosenRow())
            m_list->setChosen(row, buildRow(entry));
        else
            m_entries->touch(row);
    });
    connect(controller, &ScoreUploadController::shownEntryRemoved, this, [this](const SongPtr& entry) {
        // The list holds its chosen row as a persistent index, so the choice needn't be set again
        // when another row goes.
        m_entries->removeRecord(m_entries->indexWhere([&](const SongPtr& shown) { return shown == entry; }));
    });
    // The first fill is done by hand, since anything the controller signalled before the
    // connections above went unheard.
    showBooks();
    showList();
}

void UploadScoresPanel::showBooks()
{
    m_books->clear();
    int current = -1;
    for (const SongBookPtr& book : m_controller->books()) {
        // Taken before the item is added, when the count is still the index the item will get.
        if (book == m_controller->selectedBook())
            current = m_books->count();
        m_books->addItem(book->name);
    }
    // The selected book need not be among the listed ones; it is then added at the end so that the
    // box can name it. After three books it becomes item 3. With no selected book the index stays
    // -1 and the box shows no choice.
    if (current < 0 && m_controller->selectedBook()) {
        m_books->addItem(m_controller->selectedBook()->name);
        current = m_books->count() - 1;
    }
    m_books->setCurrentIndex(current);
}

void UploadScoresPanel::showList()
{
    // The records go first, because showSelection looks the selected entry up among them.
    m_entries->setRecords(m_controller->shownEntries());
    showSelection();
}

void UploadScoresPanel::showSelection()
{
    const SongPtr selected = m_controller->selectedEntry();
    const int row =
        selected ? m_entries->indexWhere([&](const SongPtr& shown) { return shown == selected; }) : -1;
    // The widget is built when there is a row to hold it. An entry that search or filter hides
    // leaves no chosen row here, though the controller may still have it selected.
    m_list->setChosen(row, row >= 0 ? buildRow(selected) : nullptr);
}

void UploadScoresPanel::entryTapped(int row)
{
    // Copied first: choosing it rebuilds the chosen row's widget.
    const SongPtr entry = m_entries->record(row);
    // The pointer is null once the controller is gone; the tap then does nothing.
    if (m_controller)
        m_controller->selectUploadedScore(entry);
}

// Returns a widget without a parent, which the caller has to hand to setChosen. It shows the entry
// as it is now and doesn't follow later changes, so each change needs a new call.
QWidget* UploadScoresPanel::buildRow(const SongPtr& entry)
{
    const UploadRowText shown = scoreRowText(entry, true);
    auto* row = new QWidget();
    styleRow(row, QStringLiteral("scoreUploadRow"), true);
    auto* column = new QVBoxLayout(row);
    column->setContentsMargins(8, 6, 8, 6);
    column->setSpacing(4);
    auto* titleRow = new QHBoxLayout();
    auto* title = new QLabel(shown.title, row);
    title->setObjectName(QStringLiteral("scoreUploadTitle"));
    // Without this QLabel guesses the format, and a name that looks like markup would be rendered
    // as such.
    title->setTextFormat(Qt::PlainText);
    title->setStyleSheet(QStringLiteral("font-weight: bold;"));
    titleRow->addWidget(title, 1);
    if (!shown.mark.isEmpty()) {
        auto* rejected = new QLabel(shown.mark, row);
        rejected->setStyleSheet(QStringLiteral("color: red;"));
        titleRow->addWidget(rejected);
    }
    column->addLayout(titleRow);
    if (!shown.detail.trimmed().isEmpty()) {
        auto* line = new QLabel(shown.detail, row);
        line->setTextFormat(Qt::PlainText);
        line->setStyleSheet(QStringLiteral("color: #666;"));
        column->addWidget(line);
    }
    // The button handlers hold this guarded pointer and their own copy of the entry, not the
    // panel, so they depend on neither the panel nor the list's records.
    QPointer<ScoreUploadController> page(m_controller);
    auto* grid = new QGridLayout();
    grid->setSpacing(4);
    auto add = [row, grid](int r, int c, const QString& text, std::function<void()> run) {
        QPushButton* button = smallButton(text, row);
        // The row is the context object, so the connection ends with the row.
        QObject::connect(button, &QPushButton::clicked, row, [run = std::move(run)]() { run(); });
        grid->addWidget(button, r, c);
    };
    add(0, 0, QStringLiteral("换谱"), [page, entry]() {
        if (page)
            page->pickScoreFilesForUpload(entry);
    });
    add(0, 1, QStringLiteral("信息修改"), [page, entry]() {
        if (page)
            page->editScoreInfo(entry);
    });
    // Type 0 is the song in grid row 1, type 1 the accompaniment in grid row 2; row 0 has the
    // buttons for the score itself. With gId 0 and bId 42, row 1 holds just "上传歌曲", and row 2
    // holds "删除伴奏", "出处" and "伴奏Lrc", all acting on 42.
    for (int type = 0; type < 2; ++type) {
        const qint64 id = type == 0 ? entry->gId : entry->bId;
        if (id < 1) {
            add(type + 1, 0, type == 0 ? QStringLiteral("上传歌曲") : QStringLiteral("上传伴奏"),
                [page, entry, type]() { UploadSongsController::uploadSongForScore(page, entry, type); });
            continue;
        }
        // The id is the one read at build time, one more reason to rebuild the row when its entry
        // changes.
        add(type + 1, 0, type == 0 ? QStringLiteral("删除歌曲") : QStringLiteral("删除伴奏"),
            [page, entry, id]() { UploadSongsController::deleteSongOfScore(page, entry->id, id, entry); });
        add(type + 1, 1, type == 0 ? QStringLiteral("歌手") : QStringLiteral("出处"), [id]() {
            // Looked up at the click; without a registered controller the button does nothing.
            if (auto* songs = Registry::find<UploadSongsController>())
                songs->editUploadSinger(id);
        });
        add(type + 1, 2, type == 0 ? QStringLiteral("歌曲Lrc") : QStringLiteral("伴奏Lrc"), [id, entry]() {
            if (const auto opener = Registry::service<LyricsEditorOpener>())
                opener->showLyricsFor(id, entry);
        });
    }
    auto* remove = new QToolButton(row);
    remove->setObjectName(QStringLiteral("deleteUploadedScore"));
    remove->setToolTip(QStringLiteral("删除"));
    remove->setIcon(AppIcons::icon(kDeleteIcon, 22, Qt::red));
    remove->setAutoRaise(true);
    connect(remove, &QToolButton::clicked, row, [page, entry]() {
        if (page)
            page->deleteUploadedScore(entry);
    });
    grid->addWidget(remove, 0, 2, Qt::AlignRight);
    column->addLayout(grid);
    row->adjustSize();
    return row;
}
