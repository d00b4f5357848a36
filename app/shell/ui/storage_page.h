#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

class QPushButton;
class QStackedWidget;
class QTabBar;
class WebdavController;
class WebdavLocalView;
class WebdavRemoteView;

// The side panel "存储管理": its bar with "返回", the title and the controller's action button,
// the tabs "本地" and "网盘" over the two views, and the spinner while the controller is busy.
class StoragePage : public QWidget
{
    Q_OBJECT
public:
    StoragePage(WebdavController* controller, std::function<void()> onClose, QWidget* parent = nullptr);
    WebdavController* controller() const;
    QTabBar* tabs() const { return m_tabs; }
    QPushButton* actionButton() const { return m_action; }
    WebdavLocalView* localView() const { return m_local; }
    WebdavRemoteView* remoteView() const { return m_remote; }

private:
    void refreshTab();

    QPointer<WebdavController> m_controller;
    QTabBar* m_tabs = nullptr;
    QPushButton* m_action = nullptr;
    QStackedWidget* m_views = nullptr;
    WebdavLocalView* m_local = nullptr;
    WebdavRemoteView* m_remote = nullptr;
};
