#pragma once

#include "app/core/sheet_service.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

// Stands in for the sheets while it is alive: writes down every sheet logic opens and lets the
// test press its action the way a user would.
class ScriptedSheets : public SheetService
{
public:
    struct Sheet
    {
        QString kind; // "confirm", "message", "list", "text"
        QString title;
        QString text; // the message, or the text input's caption
        QString initialText;
        QStringList actionLabels;
        QString closeText;
        bool obscureText = false;
        std::function<QCoro::Task<bool>(int)> onAction;
        std::function<QCoro::Task<bool>(QString)> onConfirm;
        std::function<void()> onClose;
        std::function<void(int)> onSelect; // a list's choice
        std::shared_ptr<SheetProgress> progress;
        bool closed = false;
    };

    ScriptedSheets();
    ~ScriptedSheets() override;

    void showConfirmSheet(const QString& message, SheetRequest request) override;
    void showMessageSheet(const QString& html, SheetRequest request) override;
    void showListPickerSheet(const QStringList& items, const QString& title,
                             std::function<void(int)> onSelect, QObject* context = nullptr) override;
    void showTextInputSheet(const QString& initialText, const QString& caption, const QString& title,
                            std::function<QCoro::Task<bool>(QString)> onConfirm,
                            std::function<void()> onCancel = {}, bool obscureText = false,
                            QObject* context = nullptr) override;

    QList<Sheet> sheets;
    Sheet* last() { return sheets.isEmpty() ? nullptr : &sheets.last(); }
    // The messages (or captions) of the sheets of one kind, in the order opened.
    QStringList texts(const QString& kind) const;
    // Presses the action of the last open sheet (a text sheet gets the text); answers whether
    // the sheet closed, or nullopt when no sheet is open.
    std::optional<bool> press(const QString& text = QString(), int action = 0);
};
