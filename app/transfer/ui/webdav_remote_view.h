#pragma once

#include <QPointer>
#include <QWidget>

class BreadcrumbBar;
class EntryCheckList;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class RunProgressPanel;
class WebdavController;

// The tab "网盘": the backup folder's breadcrumbs and checked list with the download's progress
// and the buttons "下载" (or "取消") and "删除", or the account form, by the controller's view.
class WebdavRemoteView : public QWidget
{
    Q_OBJECT
public:
    explicit WebdavRemoteView(WebdavController* controller, QWidget* parent = nullptr);
    EntryCheckList* list() const { return m_list; }
    QLineEdit* urlField() const { return m_url; }
    QLineEdit* userField() const { return m_user; }
    QLineEdit* passwordField() const { return m_password; }
    QPushButton* connectButton() const { return m_connect; }
    QPushButton* downloadButton() const { return m_download; }
    QPushButton* deleteButton() const { return m_delete; }
    QLabel* errorLabel(int field) const;
    int currentView() const;

protected:
    // A row built while the tab was hidden scrolled without its width; it scrolls again on show.
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildFileList();
    QWidget* buildForm();
    void rebuildLists();
    void refreshRun();
    void refreshFields();
    void refreshErrors();
    void refreshOverwrite();

    QPointer<WebdavController> m_controller;
    QStackedWidget* m_views = nullptr;
    BreadcrumbBar* m_crumbs = nullptr;
    EntryCheckList* m_list = nullptr;
    RunProgressPanel* m_progress = nullptr;
    QPushButton* m_download = nullptr;
    QPushButton* m_delete = nullptr;
    QLineEdit* m_url = nullptr;
    QLineEdit* m_user = nullptr;
    QLineEdit* m_password = nullptr;
    QLabel* m_errors[3] = {nullptr, nullptr, nullptr};
    QCheckBox* m_uploadOverwrite = nullptr;
    QCheckBox* m_downloadOverwrite = nullptr;
    QPushButton* m_connect = nullptr;
};
