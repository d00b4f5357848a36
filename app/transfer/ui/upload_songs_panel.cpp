/*
 * Builds the song upload page: one tab finds a score and uploads a recording for it, the other
 * lists the user's uploads, and the score image stands beside them. Both tabs pass what the user
 * types and taps to UploadSongsController and are refilled from its signals, results by
 * showResults and uploads by showUploads, each ending in the matching selection method. A selected
 * result is just painted differently, while a selected upload becomes a widget from
 * buildUploadRow. The show methods use fields that the two tab builders set, so the tabs have to
 * be built first.
 */
#include "app/transfer/ui/upload_songs_panel.h"

#include "app/core/registry.h"
#include "app/core/theme_colors.h"
#include "app/library/model/song.h"
#include "app/songs/play_controller.h"
#include "app/transfer/ui/upload_page_parts.h"
#include "app/transfer/ui/upload_row_list.h"
#include "app/viewer/score_image_model.h"
#include "app/viewer/ui/image_view.h"
#include "app/widgets/app_icons.h"
#include "app/widgets/busy_spinner.h"
#include "app/widgets/page_controls.h"
#include "app/widgets/record_list_model.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace UploadPageParts;

namespace {
constexpr int kDeleteIcon = 0xE872; // delete
constexpr int kPlayIcon = 0xE037;   // play_arrow
constexpr int kReloadIcon = 0xE5D5; // refresh
constexpr int kSuggestionHeight = 200;

QToolButton* iconButton(int glyph, const QString& tip, const QColor& colour, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setToolTip(tip);
    button->setIcon(AppIcons::icon(glyph, PageControls::kIconSize, colour));
    button->setAutoRaise(true);
    return button;
}

// The texts of a row of the user's uploads: the title with the review state, then the book,
// the singer and the size.
UploadRowText uploadRowText(const MusicPtr& upload)
{
    // May be null: the title is then the upload's own name and the book stays empty.
    const SongPtr& score = upload->scoreEntry;
    UploadRowText text;
    text.title = score ? scoreTitle(*score) : upload->name;
    if (upload->type == Music::kTypeAccompaniment)
        text.title += QStringLiteral(" [伴奏]");
    // State 0 reads "未通过" and states 2 to 4 read "待审核"; any other state, such as 1, has no mark.
    if (upload->state == 0 || (upload->state >= 2 && upload->state <= 4))
        text.mark = upload->state == 0 ? QStringLiteral("未通过") : QStringLiteral("待审核");
    QStringList second;
    // The book's place is kept even when empty, while an empty singer is left out: "A B 300" with
    // both, " 300" with neither. As the size is always added, these rows have a second line
    // whatever else is missing.
    second << (score ? score->bookName.value_or(QString()) : QString());
    if (!upload->singer.isEmpty())
        second << upload->singer;
    second << QString::number(upload->size);
    text.detail = second.join(QLatin1Char(' '));
    text.detailColour = QColor(0x66, 0x66, 0x66);
    return text;
}
} // namespace

UploadSongsPanel::UploadSongsPanel(UploadSongsController* controller, std::function<void()> openSideMenu,
                                   QWidget* parent)
    : QWidget(parent), m_controller(controller)
{
    setObjectName(QStringLiteral("uploadSongsPanel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* title = new QLabel(QStringLiteral("歌曲上传"), this);
    title->setStyleSheet(QStringLiteral("color: white; font-size: 16px;"));
    layout->addWidget(headerBar(QStringLiteral("songUploadBar"), std::move(openSideMenu), title, this));

    auto* body = new QHBoxLayout();
    body->setSpacing(0);
    QWidget* column = listColumn(QStringLiteral("songUploadColumn"), kColumnWidth, this);
    auto* columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(0);
    auto* tabRow = new QHBoxLayout();
    tabRow->setSpacing(0);
    for (const QString& name : {QStringLiteral("上传"), QStringLiteral("我的上传")}) {
        auto* tab = new QPushButton(name, column);
        tab->setObjectName(name);
        tab->setCheckable(true);
        tab->setFixedHeight(36);
        tab->setStyleSheet(QStringLiteral("QPushButton { border: none; border-bottom: 2px solid #ddd; } "
                                          "QPushButton:checked { font-weight: bold; color: %1; "
                                          "border-bottom: 3px solid %1; }")
                               .arg(themePrimaryColor().name()));
        // Read before the append, so the first tab gets 0 and the second 1. The lambda captures it
        // by value, since the variable ends with each turn of the loop.
        const int index = int(m_tabs.size());
        connect(tab, &QPushButton::clicked, this, [this, index]() { m_controller->setCurrentTab(index); });
        tabRow->addWidget(tab, 1);
        m_tabs.append(tab);
    }
    columnLayout->addLayout(tabRow);
    m_stack = new QStackedWidget(column);
    // The pages are added in the order of the tab buttons, because showTab uses one number for
    // both.
    m_stack->addWidget(buildUploadTab());
    m_stack->addWidget(buildMineTab());
    columnLayout->addWidget(m_stack, 1);
    body->addWidget(column);
    body->addWidget(new ImageView(new ScoreImageModel(controller->notifier(), this), this), 1);
    layout->addLayout(body, 1);

    new UploadProgressBadge(controller, QStringLiteral("songUploadProgress"), this);
    connect(controller, &UploadSongsController::tabChanged, this, &UploadSongsPanel::showTab);
    connect(controller, &UploadSongsController::resultsChanged, this, &UploadSongsPanel::showResults);
    // A choice or a deletion touches its rows only; the lists keep their place.
    connect(controller, &UploadSongsController::resultSelectionChanged, this,
            &UploadSongsPanel::showResultSelection);
    connect(controller, &UploadSongsController::uploadsChanged, this, &UploadSongsPanel::showUploads);
    connect(controller, &UploadSongsController::uploadSelectionChanged, this,
            &UploadSongsPanel::showUploadSelection);
    // Takes out one row instead of refilling the list, so the other rows and the scroll position
    // are not reset.
    connect(controller, &UploadSongsController::filteredUploadRemoved, this, [this](const MusicPtr& item) {
        m_uploadRows->removeRecord(
            m_uploadRows->indexWhere([&](const MusicPtr& shown) { return shown == item; }));
    });
    // These first calls show what the controller already holds; its signals take over from here.
    showTab();
    showResults();
    showUploads();
    // The page is made when it first opens: its list is the one of that moment, not of whenever
    // another page first reached the controller.
    m_controller->loadMyUploads();
}

// The tab is returned without a parent; the stack becomes its parent when it is added. Along the
// way this sets the book field, the suggestions, and the result list with its model.
QWidget* UploadSongsPanel::buildUploadTab()
{
    auto* tab = new QWidget();
    auto* layout = new QVBoxLayout(tab);
    layout->setContentsMargins(4, 4, 4, 0);
    layout->setSpacing(4);
    auto* search = new QLineEdit(tab);
    search->setObjectName(QStringLiteral("songUploadSearch"));
    search->setPlaceholderText(QStringLiteral("搜索歌谱名"));
    layout->addWidget(search);
    m_bookField = new QLineEdit(tab);
    m_bookField->setObjectName(QStringLiteral("songUploadBook"));
    m_bookField->setPlaceholderText(QStringLiteral("可指定歌本"));
    layout->addWidget(m_bookField);
    m_suggestions = new QListWidget(tab);
    m_suggestions->setMaximumHeight(kSuggestionHeight);
    // A hidden widget takes no room in a layout, so the result list has the space until there are
    // suggestions to show.
    m_suggestions->hide();
    layout->addWidget(m_suggestions);
    m_resultRows = new RecordListModel<SongPtr>(
        [](const SongPtr& score) {
            return scoreTitle(*score) + QLatin1Char(' ') + score->bookName.value_or(QString()) +
                   (score->gId >= 1 ? QStringLiteral(" 已有歌曲") : QString()) +
                   (score->bId >= 1 ? QStringLiteral(" 已有伴奏") : QString());
        },
        this);
    m_results = new UploadRowList(
        QMargins(6, 4, 6, 4), 2,
        [this](int row) {
            const SongPtr& score = m_resultRows->record(row);
            UploadRowText text;
            text.title = scoreTitle(*score);
            // The bold title is read from the controller at painting time, not from the list's
            // chosen row, which is why showResultSelection has to have both rows painted again.
            text.titleBold = score == m_controller->selectedResult();
            text.detail = score->bookName.value_or(QString());
            // The notes start with a space to set them off from the book name. In book "A", a
            // score with gId 5 and bId 0 shows "A" followed by " 已有歌曲" in red.
            if (score->gId >= 1)
                text.detailMark += QStringLiteral(" 已有歌曲");
            if (score->bId >= 1)
                text.detailMark += QStringLiteral(" 已有伴奏");
            return text;
        },
        tab);
    m_results->setObjectName(QStringLiteral("songUploadResults"));
    // Chosen results have no widget of their own, so this fill is what marks them, together with
    // the bold title.
    m_results->setChosenColour(m_results->palette().color(QPalette::Highlight));
    m_results->setModel(m_resultRows);
    connect(m_results, &RecordListView::rowTapped, this, [this](int row, const QPoint&) {
        // A copy, so that the score is still held if the rows change while the controller handles
        // the choice.
        const SongPtr score = m_resultRows->record(row);
        m_controller->selectResult(score);
    });
    layout->addWidget(m_results, 1);
    auto* singer = new QLineEdit(tab);
    singer->setObjectName(QStringLiteral("songUploadSinger"));
    singer->setPlaceholderText(QStringLiteral("歌手、出处等，可不填"));
    layout->addWidget(singer);
    QWidget* bar = themeBar(QStringLiteral("songUploadButtons"), tab);
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(8, 0, 8, 0);
    // The number goes to uploadSelected as it is: 0 for the song button, 1 for the accompaniment
    // button.
    for (int type = 0; type < 2; ++type) {
        auto* button =
            new QPushButton(type == 0 ? QStringLiteral("上传歌曲") : QStringLiteral("上传伴奏"), bar);
        button->setObjectName(button->text());
        button->setFixedSize(80, 35);
        connect(button, &QPushButton::clicked, this, [this, type]() { m_controller->uploadSelected(type); });
        // Both buttons are blocked while an upload runs. The button is the context object, so the
        // connection ends with it.
        connect(m_controller, &UploadSongsController::uploadingChanged, button,
                [this, button]() { button->setEnabled(!m_controller->uploading()); });
        barRow->addWidget(button);
    }
    barRow->addStretch(1);
    barRow->addWidget(infoMark(UploadSongsController::kSteps.join(QLatin1Char('\n')), bar));
    layout->addWidget(bar);

    connect(search, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_controller->setSearchText(text); });
    connect(search, &QLineEdit::returnPressed, this, [this]() { m_controller->submitSearch(); });
    connect(singer, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_controller->setSingerText(text); });
    // textEdited is sent for the user's typing but not for setText. Filling the field from a
    // suggestion therefore neither opens the suggestions again nor passes the name on as typed
    // text.
    connect(m_bookField, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_suggestions->clear();
        const auto books = m_controller->bookSuggestions(text);
        for (const SongBookPtr& book : books)
            m_suggestions->addItem(book->name);
        m_suggestions->setVisible(!books.isEmpty());
        m_controller->setBookText(text);
    });
    // The list items carry names only, so the books are asked for again with the text still in the
    // field, and the clicked row is the index into them. This relies on the same text giving the
    // same books in the same order; the range check covers a list that has become shorter.
    connect(m_suggestions, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        const auto books = m_controller->bookSuggestions(m_bookField->text());
        const int index = m_suggestions->row(item);
        m_suggestions->hide();
        if (index < 0 || index >= books.size())
            return;
        // The field has to be set after the lookup above, which still needed the typed text.
        // setText doesn't tell the controller about the book; the next call does.
        m_bookField->setText(books.at(index)->name);
        m_controller->chooseBookSuggestion(books.at(index));
    });
    return tab;
}

// Also sets the filter field, the upload list and its model, which showTab and showUploads use.
// Like the other tab, it gets its parent from the stack.
QWidget* UploadSongsPanel::buildMineTab()
{
    auto* tab = new QWidget();
    auto* layout = new QVBoxLayout(tab);
    layout->setContentsMargins(4, 4, 4, 0);
    layout->setSpacing(4);
    auto* filter = new QLineEdit(tab);
    filter->setObjectName(QStringLiteral("myUploadFilter"));
    filter->setPlaceholderText(QStringLiteral("按编号、歌名、歌本名、歌手搜索"));
    layout->addWidget(filter);
    m_uploadFilter = filter;
    m_uploadRows = new RecordListModel<MusicPtr>(
        [](const MusicPtr& upload) {
            return upload->name + QLatin1Char(' ') + QString::number(upload->size);
        },
        this);
    // The same margins and spacing as in buildUploadRow, so the texts don't shift when a row is
    // chosen.
    m_uploads = new UploadRowList(
        QMargins(6, 4, 6, 4), 2, [this](int row) { return uploadRowText(m_uploadRows->record(row)); }, tab);
    m_uploads->setObjectName(QStringLiteral("myUploadList"));
    m_uploads->setModel(m_uploadRows);
    connect(m_uploads, &RecordListView::rowTapped, this, [this](int row, const QPoint&) {
        // Copied first: choosing it rebuilds the chosen row's widget.
        const MusicPtr upload = m_uploadRows->record(row);
        m_controller->selectMyUpload(upload);
    });
    // Just the chosen row has buttons, so there is at most one to update, found by its caption. A
    // row built later sets its own state in buildUploadRow.
    connect(m_controller, &UploadSongsController::uploadingChanged, this, [this]() {
        if (QWidget* chosen = m_uploads->chosenWidget()) {
            if (auto* again = chosen->findChild<QPushButton*>(QStringLiteral("重新上传")))
                again->setEnabled(!m_controller->uploading());
        }
    });
    layout->addWidget(m_uploads, 1);
    // Placed by hand over the list, in no layout; raise() puts it above the list, which was made
    // earlier.
    auto* spinner = new BusySpinner(m_controller, "busy", tab);
    spinner->move(kColumnWidth / 2 - 18, 120);
    spinner->raise();
    QWidget* bar = themeBar(QStringLiteral("myUploadPlayer"), tab);
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(4, 0, 4, 0);
    QToolButton* play = iconButton(kPlayIcon, QStringLiteral("播放"), Qt::white, bar);
    connect(play, &QToolButton::clicked, this, [this]() { m_controller->togglePlay(); });
    barRow->addWidget(play);
    auto* caption = new QLabel(bar);
    caption->setStyleSheet(QStringLiteral("color: white;"));
    barRow->addWidget(caption, 1);
    // Without a registered player the caption stays empty and the tooltip stays "播放".
    if (auto* player = Registry::find<PlayController>()) {
        auto update = [player, caption, play]() {
            caption->setText(player->details()->title());
            play->setToolTip(player->isPlayerPlaying() ? QStringLiteral("暂停") : QStringLiteral("播放"));
        };
        // The caption is the context of both connections, and it shares its parent bar with the
        // play button that the handler also changes, so the updates end when the bar goes.
        connect(player, &PlayController::changed, caption, update);
        connect(player->details(), &PlayItemDetails::changed, caption, update);
        // Fills the caption at once for something that is already playing; otherwise it would wait
        // for the next change.
        update();
    }
    QToolButton* reload = iconButton(kReloadIcon, QStringLiteral("重新加载上传的歌曲"), Qt::white, bar);
    connect(reload, &QToolButton::clicked, this, [this]() { m_controller->loadMyUploads(); });
    barRow->addWidget(reload);
    layout->addWidget(bar);
    connect(filter, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_controller->filterMyUploads(text); });
    return tab;
}

void UploadSongsPanel::showTab()
{
    // The controller's number sets both the buttons and the page. setChecked doesn't send clicked,
    // so this doesn't call setCurrentTab again.
    const int tab = m_controller->currentTab();
    for (int i = 0; i < m_tabs.size(); ++i)
        m_tabs.at(i)->setChecked(i == tab);
    m_stack->setCurrentIndex(tab);
    // What the field says is what the list holds: coming back to the tab keeps the user's filter.
    if (tab == 1)
        m_controller->filterMyUploads(m_uploadFilter->text());
}

void UploadSongsPanel::showResults()
{
    // New records before the selection: the row of the selected score is looked up among them.
    m_resultRows->setRecords(m_controller->results());
    showResultSelection();
}

void UploadSongsPanel::showResultSelection()
{
    const SongPtr selected = m_controller->selectedResult();
    const int row =
        selected ? m_resultRows->indexWhere([&](const SongPtr& shown) { return shown == selected; }) : -1;
    // Read before setChosen replaces it; otherwise the earlier row would keep its bold title on
    // the screen.
    const int before = m_results->chosenRow();
    // No widget, so the delegate paints the row itself in the chosen colour.
    m_results->setChosen(row, nullptr);
    // The bold title follows the choice.
    m_resultRows->touch(before);
    m_resultRows->touch(row);
}

void UploadSongsPanel::showUploads()
{
    // Takes the filtered uploads, not the whole list, so the row numbers in this panel are
    // positions within the filtered list.
    m_uploadRows->setRecords(m_controller->filteredUploads());
    showUploadSelection();
}

void UploadSongsPanel::showUploadSelection()
{
    const MusicPtr selected = m_controller->selectedUpload();
    const int row =
        selected ? m_uploadRows->indexWhere([&](const MusicPtr& shown) { return shown == selected; }) : -1;
    // A selected upload that the filter hides gives no row, so nothing is built and the list shows
    // no choice.
    m_uploads->setChosen(row, row >= 0 ? buildUploadRow(selected) : nullptr);
}

// The caller has to pass the result to setChosen, which takes it over. The texts are fixed at this
// point; the state of the "重新上传" button alone is kept up to date, by the handler in buildMineTab.
QWidget* UploadSongsPanel::buildUploadRow(const MusicPtr& upload)
{
    // The handlers check this pointer at the click, so a row that outlives the controller does
    // nothing.
    QPointer<UploadSongsController> page(m_controller);
    const UploadRowText shown = uploadRowText(upload);
    auto* row = new QWidget();
    styleRow(row, QStringLiteral("myUploadRow"), true);
    auto* grid = new QVBoxLayout(row);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setSpacing(2);
    auto* first = new QHBoxLayout();
    auto* title = new QLabel(shown.title, row);
    // Keeps a name with markup characters in it from being shown as rich text.
    title->setTextFormat(Qt::PlainText);
    first->addWidget(title, 1);
    if (!shown.mark.isEmpty()) {
        auto* state = new QLabel(shown.mark, row);
        state->setObjectName(QStringLiteral("reviewState"));
        state->setStyleSheet(QStringLiteral("color: red;"));
        first->addWidget(state);
    }
    grid->addLayout(first);
    auto* detail = new QLabel(shown.detail, row);
    detail->setTextFormat(Qt::PlainText);
    detail->setStyleSheet(QStringLiteral("color: #666;"));
    grid->addWidget(detail);
    auto* actions = new QHBoxLayout();
    // The caption becomes the object name, and the uploadingChanged handler searches for "重新上传": a
    // new caption for that button has to be changed in both places. The button is returned so that
    // its state can be set.
    auto add = [row, actions](const QString& text, std::function<void()> run) {
        auto* button = new QPushButton(text, row);
        button->setObjectName(text);
        QObject::connect(button, &QPushButton::clicked, row, [run = std::move(run)]() { run(); });
        actions->addWidget(button);
        return button;
    };
    QPushButton* again = add(QStringLiteral("重新上传"), [page, upload]() {
        if (page)
            page->reuploadSong(upload);
    });
    // The signal reports changes only, so a row built during an upload has to start out disabled
    // by itself.
    again->setEnabled(!m_controller->uploading());
    // The handler keeps the upload rather than its id, so musicId is read at the click and not
    // when the row is built.
    add(QStringLiteral("歌手"), [page, upload]() {
        if (page)
            page->editUploadSinger(upload->musicId);
    });
    add(QStringLiteral("编辑Lrc"), [page, upload]() {
        // The score passed along is null for an upload that has none.
        if (page)
            page->showUploadLrc(upload->musicId, upload->scoreEntry);
    });
    QToolButton* remove = iconButton(kDeleteIcon, QStringLiteral("删除"), Qt::red, row);
    connect(remove, &QToolButton::clicked, row, [page, upload]() {
        if (page)
            page->deleteMyUpload(upload);
    });
    actions->addWidget(remove);
    grid->addLayout(actions);
    row->adjustSize();
    return row;
}
