/*
 * Takes the place of the app's sheet service and turns every show call into a record in sheets,
 * with nothing drawn. A record keeps the callbacks it was given, and press() later runs the one
 * behind the newest open record's action. That callback's answer decides whether the record counts
 * as closed.
 */
#include "tests/support/scripted_sheets.h"

#include <QCoro/QCoroTask>

ScriptedSheets::ScriptedSheets()
{
    SheetService::setInstance(this);
}

ScriptedSheets::~ScriptedSheets()
{
    // Another service may have been installed since; clearing it here would take that one away.
    if (SheetService::instance() == this)
        SheetService::setInstance(nullptr);
}

void ScriptedSheets::showConfirmSheet(const QString& message, SheetRequest request)
{
    Sheet sheet;
    sheet.kind = QStringLiteral("confirm");
    // An empty title becomes the default one here, while a message sheet records its title as
    // given.
    sheet.title = request.title.isEmpty() ? QStringLiteral("提示") : request.title;
    sheet.text = message;
    sheet.actionLabels = request.actionLabels;
    sheet.closeText = request.closeText;
    sheet.onAction = request.onActionAsync;
    sheet.onClose = request.onClose;
    sheet.progress = request.progress;
    sheets.append(sheet);
}

void ScriptedSheets::showMessageSheet(const QString& html, SheetRequest request)
{
    Sheet sheet;
    sheet.kind = QStringLiteral("message");
    sheet.title = request.title;
    sheet.text = html;
    sheet.actionLabels = request.actionLabels;
    sheet.closeText = request.closeText;
    sheet.onAction = request.onActionAsync;
    sheet.onClose = request.onClose;
    sheets.append(sheet);
}

void ScriptedSheets::showListPickerSheet(const QStringList& items, const QString& title,
                                         std::function<void(int)> onSelect, QObject*)
{
    Sheet sheet;
    sheet.kind = QStringLiteral("list");
    sheet.title = title;
    sheet.actionLabels = items;
    // press() does not call onSelect: pressing a list only marks it closed, so a test makes the
    // choice by calling onSelect itself.
    sheet.onSelect = std::move(onSelect);
    sheets.append(sheet);
}

void ScriptedSheets::showTextInputSheet(const QString& initialText, const QString& caption,
                                        const QString& title,
                                        std::function<QCoro::Task<bool>(QString)> onConfirm,
                                        std::function<void()> onCancel, bool obscureText, QObject*)
{
    Sheet sheet;
    sheet.kind = QStringLiteral("text");
    sheet.title = title.isEmpty() ? QStringLiteral("请输入") : title;
    sheet.text = caption;
    sheet.initialText = initialText;
    sheet.actionLabels = {QStringLiteral("确定")};
    sheet.closeText = QStringLiteral("关闭");
    sheet.obscureText = obscureText;
    sheet.onConfirm = std::move(onConfirm);
    // The cancel callback is kept as onClose, which press() leaves alone.
    sheet.onClose = std::move(onCancel);
    sheets.append(sheet);
}

std::optional<bool> ScriptedSheets::press(const QString& text, int action)
{
    // Goes from newest to oldest: with sheets 0 and 1 open and 2 closed, sheet 1 is pressed.
    for (qsizetype i = sheets.size() - 1; i >= 0; --i) {
        if (sheets[i].closed)
            continue;
        // Copies: the callback may open a further sheet and grow the list.
        const auto onConfirm = sheets[i].onConfirm;
        const auto onAction = sheets[i].onAction;
        bool closes = true;
        // waitFor() runs an event loop until the task is done, so the callback may wait on timers
        // or replies. A sheet without either callback simply closes.
        if (onConfirm)
            closes = QCoro::waitFor(onConfirm(text));
        else if (onAction)
            closes = QCoro::waitFor(onAction(action));
        // Looked up by index again, since sheets appended meanwhile may have moved the storage but
        // not the position. A false answer leaves the sheet open for another press.
        sheets[i].closed = closes;
        return closes;
    }
    return std::nullopt;
}

QStringList ScriptedSheets::texts(const QString& kind) const
{
    // Closed sheets are included.
    QStringList list;
    for (const auto& sheet : sheets) {
        if (sheet.kind == kind)
            list << sheet.text;
    }
    return list;
}
