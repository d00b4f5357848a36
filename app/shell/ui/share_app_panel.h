#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

class QLabel;
class ShareAppController;

// The side panel "推荐安装": the recommendation text, the QR code of "QRCodeUrl" (or the shipped
// picture without one) and the note on scanning.
class ShareAppPanel : public QWidget
{
    Q_OBJECT
public:
    ShareAppPanel(ShareAppController* controller, std::function<void()> onClose, QWidget* parent = nullptr);
    ~ShareAppPanel() override;

private:
    QPointer<ShareAppController> m_controller;
};
