/*
 * Puts the modal sheets behind the SheetService interface, so callers can ask for one without
 * naming the widget that shows it. The answer comes back through the callbacks a caller passes in.
 */
#pragma once

#include "app/core/sheet_service.h"

#include <QObject>
#include <QPointer>

class BottomSheetPanel;
class QWidget;

// The ready-made uses of the modal panel: list picker, confirmation, HTML message and text input.
class SheetPanels : public QObject, public SheetService
{
    Q_OBJECT
public:
    explicit SheetPanels(QWidget* root);

    void showConfirmSheet(const QString& message, SheetRequest request) override;
    void showMessageSheet(const QString& html, SheetRequest request) override;
    void showListPickerSheet(const QStringList& items, const QString& title,
                             std::function<void(int)> onSelect, QObject* context = nullptr) override;
    void showTextInputSheet(const QString& initialText, const QString& caption, const QString& title,
                            std::function<QCoro::Task<bool>(QString)> onConfirm,
                            std::function<void()> onCancel = {}, bool obscureText = false,
                            QObject* context = nullptr) override;

    // Null until a panel has been recorded, and null again once that panel is destroyed, because
    // m_last is a QPointer; check it before use.
    BottomSheetPanel* lastPanel() const { return m_last; }

private:
    QPointer<QWidget> m_root;
    QPointer<BottomSheetPanel> m_last;
};
