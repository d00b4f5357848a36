#pragma once

#include <QPointer>
#include <QWidget>

class BreadcrumbBar;
class EntryCheckList;
class QHBoxLayout;
class QPushButton;
class RunProgressPanel;
class WebdavController;

// The tab "本地": the data folder's breadcrumbs and checked list, the upload's progress and the
// buttons "上传" (or "取消" while it runs) and "删除"; "上传" leaves when a listed remote folder
// forbids uploads.
class WebdavLocalView : public QWidget
{
    Q_OBJECT
public:
    explicit WebdavLocalView(WebdavController* controller, QWidget* parent = nullptr);
    EntryCheckList* list() const { return m_list; }
    QPushButton* uploadButton() const { return m_upload; }
    QPushButton* deleteButton() const { return m_delete; }

protected:
    // A row built while the tab was hidden scrolled without its width; it scrolls again on show.
    void showEvent(QShowEvent* event) override;

private:
    void rebuildLists();
    void refreshRun();

    QPointer<WebdavController> m_controller;
    BreadcrumbBar* m_crumbs = nullptr;
    EntryCheckList* m_list = nullptr;
    RunProgressPanel* m_progress = nullptr;
    QPushButton* m_upload = nullptr;
    QPushButton* m_delete = nullptr;
};
