/*
 * Builds one form for both creating and changing a song list; whether a list is given decides the
 * initial values, the title and the button's label. The button's coroutine checks the name, lets
 * the controller save the values and reports the stored list to the caller. Its result tells the
 * sheet whether to close, so a missing name or a failed save leaves the form open with what was
 * typed.
 */
#include "app/songs/ui/song_list_editor.h"

#include "app/songs/song_list_controller.h"
#include "app/widgets/bottom_sheet_panel.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

BottomSheetPanel* openSongListEditor(SongListController* controller, QWidget* context,
                                     std::optional<SongList> list, std::function<void(const SongList&)> saved)
{
    auto* form = new QWidget;
    form->setObjectName(QStringLiteral("songListEditor"));
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(10, 5, 10, 5);
    auto* fields = new QFormLayout;
    auto* name = new QLineEdit(list ? list->name : QString(), form);
    name->setObjectName(QStringLiteral("songListName"));
    auto* singer = new QLineEdit(list ? list->singer : QString(), form);
    singer->setObjectName(QStringLiteral("songListSinger"));
    auto* description = new QLineEdit(list ? list->description : QString(), form);
    description->setObjectName(QStringLiteral("songListDescription"));
    fields->addRow(QStringLiteral("名称"), name);
    auto* nameMissing = new QLabel(QStringLiteral("请输入名称"), form);
    nameMissing->setObjectName(QStringLiteral("songListNameMissing"));
    nameMissing->setStyleSheet(QStringLiteral("color: red;"));
    nameMissing->hide();
    fields->addRow(QString(), nameMissing);
    fields->addRow(QStringLiteral("专辑歌手"), singer);
    fields->addRow(QStringLiteral("简介"), description);
    column->addLayout(fields);
    // A new list stays private unless the user ticks "公开".
    auto* isPublic = new QCheckBox(QStringLiteral("公开"), form);
    isPublic->setObjectName(QStringLiteral("songListPublic"));
    isPublic->setChecked(list && !list->isPrivate);
    column->addWidget(isPublic);

    QPointer<SongListController> guard(controller);
    BottomSheetOptions options;
    options.context = context;
    options.width = 360;
    options.actionLabels = {list ? QStringLiteral("修改") : QStringLiteral("新建")};
    // The name field stands for the whole form here: its siblings are children of the same widget,
    // so if it is alive they are too. The check comes before any field is read.
    options.onActionAsync = [=](int) -> QCoro::Task<bool> {
        QPointer<QLineEdit> nameField(name);
        if (!guard || !nameField)
            co_return false;
        // Spaces alone count as no name. The hint is set either way, so it disappears again on the
        // next try with a valid name.
        const bool missing = nameField->text().trimmed().isEmpty();
        nameMissing->setVisible(missing);
        if (missing)
            co_return false;
        // The fields are read before the wait, so the values sent are those of the press. Only the
        // name is trimmed, "  Pop " becoming "Pop"; the checkbox says "public" while the form
        // stores "private", hence the negation.
        const SongListForm values{name->text().trimmed(), singer->text(), description->text(),
                                  !isPublic->isChecked()};
        const std::optional<SongList> stored = co_await guard->saveSongList(list, values);
        if (!stored)
            co_return false;
        if (saved)
            saved(*stored);
        co_return true;
    };
    BottomSheetPanel* panel =
        showBottomSheetPanel(form, list ? QStringLiteral("修改歌单") : QStringLiteral("新建歌单"), options);
    // Enter leads from field to field and, in the last one, presses the sheet's only button. The
    // overload has to be picked by hand because setFocus also exists with a reason.
    QObject::connect(name, &QLineEdit::returnPressed, singer, qOverload<>(&QWidget::setFocus));
    QObject::connect(singer, &QLineEdit::returnPressed, description, qOverload<>(&QWidget::setFocus));
    QPointer<BottomSheetPanel> panelGuard(panel);
    QObject::connect(description, &QLineEdit::returnPressed, description, [panelGuard]() {
        if (panelGuard)
            panelGuard->pressAction(0);
    });
    return panel;
}
