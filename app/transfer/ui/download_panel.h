#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

class DownloadController;
class LabelButton;
class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class RowList;

// The side panel "下载": the books the service offers with a check option per kind, the search
// field, the progress box while the worker runs, and the start/stop button.
class DownloadPanel : public QWidget
{
    Q_OBJECT
public:
    DownloadPanel(DownloadController* controller, std::function<void()> onClose, QWidget* parent = nullptr);

    DownloadController* controller() const;
    int rowCount() const;
    QWidget* row(int index) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuildRows();
    void refreshChoices();
    void showRunState();
    void showStatus();

    QPointer<DownloadController> m_controller;
    QPushButton* m_selectAll = nullptr;
    QLineEdit* m_search = nullptr;
    RowList* m_rows = nullptr;
    QFrame* m_progressBox = nullptr;
    QLabel* m_status = nullptr;
    QLabel* m_speed = nullptr;
    QLabel* m_caption = nullptr;
    QProgressBar* m_progress = nullptr;
    LabelButton* m_startStop = nullptr;
};
