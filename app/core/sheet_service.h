#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

// A line the logic behind a sheet's action keeps current while the action runs ("已移动 12 个
// 文件"); the sheet shows it under its message while it is not empty.
class SheetProgress : public QObject
{
    Q_OBJECT
public:
    QString text() const { return m_text; }
    void setText(const QString& text);

Q_SIGNALS:
    void textChanged(const QString& text);

private:
    QString m_text;
};

// How logic asks for the common modal panels without including a widget. The widget kit
// implements it; tests replace it with a fake that answers.
struct SheetRequest
{
    QString title; // "" takes the sheet's default
    QStringList actionLabels;
    QString closeText = QStringLiteral("关闭");
    QObject* context = nullptr; // the widget over which to show; null for the root view
    // Answers whether the panel closes. Called with the index of the action pressed.
    std::function<QCoro::Task<bool>(int)> onActionAsync;
    std::function<void()> onClose;
    std::shared_ptr<SheetProgress> progress; // confirmation sheets only
};

class SheetService
{
public:
    virtual ~SheetService() = default;
    virtual void showConfirmSheet(const QString& message, SheetRequest request) = 0;
    virtual void showMessageSheet(const QString& html, SheetRequest request) = 0;
    virtual void showListPickerSheet(const QStringList& items, const QString& title,
                                     std::function<void(int)> onSelect, QObject* context = nullptr) = 0;
    // The only action is "确定"; onConfirm answers whether the panel closes.
    virtual void showTextInputSheet(const QString& initialText, const QString& caption, const QString& title,
                                    std::function<QCoro::Task<bool>(QString)> onConfirm,
                                    std::function<void()> onCancel = {}, bool obscureText = false,
                                    QObject* context = nullptr) = 0;

    static void setInstance(SheetService* service);
    static SheetService* instance();
};
