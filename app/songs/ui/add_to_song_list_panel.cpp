/*
 * Builds the sheet that lists the user's song lists and passes taps on them to AddToSongListSheet,
 * which holds the data. The sheet's changed signal and a new panel width both lead to rebuild,
 * which makes all entries afresh in one or two columns. A tap that the sheet accepts closes the
 * overlay, while the create button opens the list editor and appends its result to the sheet.
 * openAddToSongListSheet ties the parts together for the song now playing.
 */
#include "app/songs/ui/add_to_song_list_panel.h"

#include "app/core/registry.h"
#include "app/core/theme_colors.h"
#include "app/service/song_list_api.h"
#include "app/songs/add_to_song_list_sheet.h"
#include "app/songs/play_controller.h"
#include "app/songs/song_list_controller.h"
#include "app/songs/ui/song_list_editor.h"
#include "app/viewer/ui/cached_image_view.h"
#include "app/widgets/sheet_overlay.h"
#include "app/widgets/text_styles.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
constexpr int kCoverSize = 80;
constexpr int kNarrowEntryHeight = 90;
constexpr int kGap = 5;

// The cover of a list without a picture: its name on the theme colour.
QLabel* nameCover(const QString& name, QWidget* parent)
{
    auto* cover = new QLabel(parent);
    cover->setFixedSize(kCoverSize, kCoverSize);
    cover->setAlignment(Qt::AlignCenter);
    // List names are free text; as plain text, a name such as "<b>x" is shown as typed and not
    // read as markup.
    cover->setTextFormat(Qt::PlainText);
    cover->setText(name.left(2));
    cover->setStyleSheet(QStringLiteral("QLabel { background: %1; color: white; font-size: 24px; "
                                        "border-radius: 4px; }")
                             .arg(themePrimaryColor().name()));
    return cover;
}
} // namespace

AddToSongListPanel::AddToSongListPanel(AddToSongListSheet* sheet, QWidget* parent)
    : QWidget(parent), m_sheet(sheet)
{
    setObjectName(QStringLiteral("AddToSongListPanel"));
    setAutoFillBackground(true);
    // The panel becomes the sheet's parent, so the sheet is deleted with it. m_sheet is a QPointer
    // and is tested before use in the handlers.
    sheet->setParent(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* top = new QHBoxLayout;
    top->setContentsMargins(10, 4, 4, 4);
    auto* title = new QLabel(sheet->title(), this);
    title->setObjectName(QStringLiteral("addToSongListTitle"));
    title->setTextFormat(Qt::PlainText);
    TextStyles::size14.applyTo(title);
    top->addWidget(title, 1);
    auto* create = new QPushButton(QStringLiteral("新建歌单"), this);
    create->setObjectName(QStringLiteral("createSongList"));
    create->setFlat(true);
    connect(create, &QPushButton::clicked, this, [this]() { createSongListFromSheet(); });
    top->addWidget(create);
    layout->addLayout(top);

    // The order of adding matters: page 0 is the message and page 1 the scroll area, and rebuild
    // selects them by these numbers.
    m_middle = new QStackedWidget(this);
    m_message = new QLabel(sheet->message(), m_middle);
    m_message->setObjectName(QStringLiteral("addToSongListMessage"));
    m_message->setAlignment(Qt::AlignCenter);
    m_middle->addWidget(m_message);
    m_scroll = new QScrollArea(m_middle);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_middle->addWidget(m_scroll);
    layout->addWidget(m_middle, 1);

    auto* closeButton = new QPushButton(QStringLiteral("关闭"), this);
    closeButton->setObjectName(QStringLiteral("addToSongListClose"));
    closeButton->setFlat(true);
    closeButton->setFixedHeight(30);
    connect(closeButton, &QPushButton::clicked, this, [this]() {
        // Inside an overlay the whole layer has to finish; a panel shown on its own simply closes.
        if (auto* layer = SheetOverlay::of(this))
            layer->finish();
        else
            close();
    });
    layout->addWidget(closeButton);

    setFixedHeight(int(sheet->height()));
    connect(sheet, &AddToSongListSheet::changed, this, [this]() {
        if (!m_sheet)
            return;
        m_message->setText(m_sheet->message());
        // The height follows the sheet's content. rebuild is called directly because resizeEvent
        // skips it when only the height has changed.
        setFixedHeight(int(m_sheet->height()));
        m_builtWidth = -1;
        rebuild();
    });
}

void AddToSongListPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Set first, because both the load and rebuild depend on it. The limit itself is narrow: 500
    // gives one column, 501 gives two.
    m_wide = event->size().width() > kWideWidth;
    if (m_sheet)
        m_sheet->loadMySongListsForSheet(m_wide);
    // Setting a new fixed height also ends up here; comparing widths avoids building the entries
    // again for that.
    if (event->size().width() != m_builtWidth)
        rebuild();
}

void AddToSongListPanel::rebuild()
{
    if (!m_sheet)
        return;
    m_builtWidth = width();
    const bool empty = m_sheet->lists().isEmpty();
    m_middle->setCurrentIndex(empty ? 0 : 1);
    if (empty)
        return;
    // The new content is filled completely before setWidget puts it in place; QScrollArea then
    // deletes the old content together with its entries.
    auto* content = new QWidget;
    auto* grid = new QGridLayout(content);
    grid->setContentsMargins(kGap, kGap, kGap, kGap);
    grid->setSpacing(kGap);
    // In two columns the gaps at the left, middle and right are taken off before the width is
    // shared: at 600 wide, (600 - 15) / 2 / 3 gives entries 97 high. The cover size is the lower
    // bound, so a cover is not cut off.
    const int columns = m_wide ? 2 : 1;
    // A wide entry is three times as wide as it is high.
    const int entryHeight = m_wide ? std::max(kCoverSize, (width() - 3 * kGap) / 2 / 3) : kNarrowEntryHeight;
    for (int i = 0; i < m_sheet->lists().size(); ++i) {
        QWidget* entry = makeEntry(i, content);
        entry->setFixedHeight(entryHeight);
        grid->addWidget(entry, i / columns, i % columns);
    }
    // The first row below the entries takes the spare height and keeps them at the top. Five lists
    // in two columns fill rows 0 to 2, and (5 + 2 - 1) / 2 gives row 3.
    grid->setRowStretch(int((m_sheet->lists().size() + columns - 1) / columns), 1);
    m_scroll->setWidget(content);
}

QWidget* AddToSongListPanel::makeEntry(int index, QWidget* parent)
{
    // Used only while the entry is being built; the click handler keeps the index and not this
    // reference.
    const SongList& list = m_sheet->lists().at(index);
    auto* entry = new QPushButton(parent);
    entry->setObjectName(QStringLiteral("songListEntry"));
    entry->setFlat(true);
    entry->setStyleSheet(QStringLiteral("QPushButton { text-align: left; border: none; }"));
    auto* row = new QHBoxLayout(entry);
    row->setContentsMargins(5, 0, 5, 0);
    row->setSpacing(10);
    QWidget* cover = nullptr;
    const QString url = songListCoverUrl(list);
    if (url.isEmpty()) {
        // Without a picture the name cover stands in the row directly; otherwise the image view is
        // given two name covers of its own, since one widget cannot be used in two places.
        cover = nameCover(list.name, entry);
    } else {
        auto* image =
            new CachedImageView(url, nameCover(list.name, nullptr), nameCover(list.name, nullptr), entry);
        image->setFixedSize(kCoverSize, kCoverSize);
        cover = image;
    }
    // The cover lies on top of the button, so mouse events must pass through it for a tap there to
    // count as a tap on the entry.
    cover->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(cover);
    auto* texts = new QVBoxLayout;
    texts->addStretch(1);
    auto* name = new QLabel(list.name, entry);
    name->setTextFormat(Qt::PlainText);
    TextStyle{16, std::nullopt}.applyTo(name);
    auto* count = new QLabel(QString::number(list.songs.size()) + QStringLiteral("首"), entry);
    TextStyles::grey12.applyTo(count);
    texts->addWidget(name);
    texts->addWidget(count);
    // The mark only informs: the entry stays clickable, and tapList decides what a tap on it does.
    if (m_sheet->holdsSong(list)) {
        auto* present = new QLabel(QStringLiteral("已在此歌单"), entry);
        present->setObjectName(QStringLiteral("alreadyInList"));
        TextStyle{12, qRgb(255, 0, 0)}.applyTo(present);
        texts->addWidget(present);
    }
    texts->addStretch(1);
    // Comes after the last label is made, so that the optional mark lets taps through as well.
    for (QLabel* label : entry->findChildren<QLabel*>())
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addLayout(texts, 1);
    connect(entry, &QPushButton::clicked, this, [this, index]() {
        // The overlay closes only when tapList answers true; otherwise the sheet stays open for
        // another choice.
        if (!m_sheet || !m_sheet->tapList(index))
            return;
        if (auto* layer = SheetOverlay::of(this))
            layer->finish();
    });
    return entry;
}

void AddToSongListPanel::createSongListFromSheet()
{
    // Before the song-list page was ever opened there is no registered controller; one made
    // here serves this sheet only and never starts loading pages.
    SongListController* controller = Registry::isRegistered<SongListController>()
                                         ? Registry::find<SongListController>()
                                         : new SongListController(this);
    // The editor's callback may run after this panel has gone, so it holds a guarded pointer to
    // the sheet and not the panel itself.
    QPointer<AddToSongListSheet> sheet = m_sheet;
    openSongListEditor(controller, this, std::nullopt, [sheet](const SongList& list) {
        if (sheet)
            sheet->appendList(list);
    });
}

bool openAddToSongListSheet(PlayController* controller, QWidget* context)
{
    // The current song is dereferenced below, so a missing controller or song ends here with
    // false.
    if (!controller || !controller->currentMusic())
        return false;
    // The callback is kept by the sheet and may be called when the player's controller no longer
    // exists, hence the guarded pointer.
    QPointer<PlayController> guard(controller);
    auto* sheet = new AddToSongListSheet(*controller->currentMusic(), [guard]() {
        if (guard)
            guard->details()->setFavoriteMark(true);
    });
    // The sheet was made without a parent; the panel's constructor takes it over.
    auto* panel = new AddToSongListPanel(sheet);
    return SheetOverlay::open(panel, SheetOverlay::Placement::bottom, context) != nullptr;
}
