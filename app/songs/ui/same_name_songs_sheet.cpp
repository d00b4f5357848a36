/*
 * Narrows the scores of one title to the rows on offer, shows them as radio buttons in a bottom
 * sheet and acts on the checked one. The row index ties the parts together: it is the button's id,
 * the number given to onSelect and the position in the captured list. The action runs after open()
 * has returned, so it holds the rows by value and the player, group and context weakly.
 */
#include "app/songs/ui/same_name_songs_sheet.h"

#include "app/core/preference_keys.h"
#include "app/songs/play_controller.h"
#include "app/songs/score_audio.h"
#include "app/songs/ui/play_view.h"
#include "app/widgets/bottom_sheet_panel.h"

#include <QButtonGroup>
#include <QPointer>
#include <QRadioButton>
#include <QVBoxLayout>

QString SameNameSongsSheet::rowLabel(const Song& row)
{
    return QStringLiteral("《") + row.bookName.value_or(QString()) + QStringLiteral("》 第") +
           QString::number(row.no) + QStringLiteral("首");
}

BottomSheetPanel* SameNameSongsSheet::open(PlayController* player, const SongPtr& current,
                                           const QList<SongPtr>& sameKeyEntries,
                                           std::function<void(int)> onSelect, QWidget* context)
{
    const QList<SongPtr> rows = ScoreAudio::sameNameRows(sameKeyEntries);
    if (!player || !current || rows.isEmpty())
        return nullptr;
    // Reports the row that starts out checked; setChecked() below does not emit idClicked, so the
    // caller would not hear of it otherwise.
    if (onSelect)
        onSelect(0);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* group = new QButtonGroup(content);
    for (int i = 0; i < rows.size(); ++i) {
        auto* radio = new QRadioButton(rowLabel(*rows.at(i)), content);
        radio->setObjectName(QStringLiteral("sameNameRow%1").arg(i));
        radio->setFixedHeight(40);
        radio->setChecked(i == 0);
        group->addButton(radio, i);
        column->addWidget(radio);
    }
    QObject::connect(group, &QButtonGroup::idClicked, content, [onSelect](int id) {
        if (onSelect)
            onSelect(id);
    });
    BottomSheetOptions options;
    options.context = context;
    // Uses the fixed row height set above, so three rows need 120.
    options.contentHeight = int(rows.size()) * 40;
    options.actionLabels = {QStringLiteral("播放"), QStringLiteral("复制")};
    QPointer<PlayController> guard(player);
    QPointer<QButtonGroup> choice(group);
    QPointer<QWidget> where(context);
    options.onAction = [guard, choice, rows, current, where](int action) -> std::optional<bool> {
        // checkedId() is -1 when nothing is checked, and the clamp turns that into row 0; a
        // destroyed group also gives row 0.
        const int index = choice ? qBound(0, choice->checkedId(), int(rows.size()) - 1) : 0;
        const SongPtr selected = rows.at(index);
        // Actions are numbered by their place in actionLabels, so 1 is the copy and anything else
        // plays.
        if (action == 1)
            return ScoreAudio::copySameNameSong(selected, current);
        if (!guard)
            return true;
        const MusicPtr item = ScoreAudio::sameNameItem(selected, current);
        guard->playList()->replace({item});
        guard->playSong(item, PlaySource::main);
        if (PrefKeys::ShowPlay.get())
            openPlayerView(guard, where);
        return true;
    };
    return showBottomSheetPanel(content, QStringLiteral("同名歌曲"), std::move(options));
}
