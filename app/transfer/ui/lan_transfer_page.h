#pragma once

#include "app/transfer/lan_transfer_controller.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class BreadcrumbBar;
class BusySpinner;
class EntryCheckList;
class RecordListView;
class LabelButton;
class OptionRow;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QTabBar;
class QVBoxLayout;

// The "数据传输" side panel: the server tab with its help, address, log and switches, and the
// client tab with the peer's address, the progress of a run and the remote or local file list.
class LanTransferPage : public QWidget
{
    Q_OBJECT
public:
    LanTransferPage(LanTransferController* controller, std::function<void()> onClose,
                    QWidget* parent = nullptr);

    LanTransferController* controller() const { return m_controller; }
    QTabBar* tabs() const { return m_tabs; }
    QLabel* addressLabel() const { return m_address; }
    QLineEdit* addressField() const { return m_field; }
    EntryCheckList* remoteList() const { return m_remoteList; }
    EntryCheckList* localList() const { return m_localList; }
    QWidget* progressCard() const { return m_progressCard; }
    // The server's log, newest first.
    RecordListView* logList() const { return m_log; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* buildServerTab();
    QWidget* buildClientTab();
    // Takes the whole log again (a new controller state).
    void refreshLog();
    void addNewLogRows();
    void refreshServer();
    void refreshClient();
    void refreshCaption();
    void refreshRemote();
    void refreshLocal();

    QPointer<LanTransferController> m_controller;
    QTabBar* m_tabs = nullptr;
    QStackedWidget* m_pages = nullptr;
    BusySpinner* m_spinner = nullptr;
    QLabel* m_address = nullptr;
    class LanLogModel* m_logRows = nullptr;
    RecordListView* m_log = nullptr;
    OptionRow* m_receive = nullptr;
    OptionRow* m_serverOverwrite = nullptr;
    OptionRow* m_serverSkip = nullptr;
    LabelButton* m_serviceButton = nullptr;
    OptionRow* m_downloadMode = nullptr;
    OptionRow* m_sendMode = nullptr;
    QLineEdit* m_field = nullptr;
    LabelButton* m_actionButton = nullptr;
    QWidget* m_progressCard = nullptr;
    QLabel* m_caption = nullptr;
    QLabel* m_progress = nullptr;
    QStackedWidget* m_clientPanels = nullptr;
    BreadcrumbBar* m_remoteCrumbs = nullptr;
    EntryCheckList* m_remoteList = nullptr;
    BreadcrumbBar* m_localCrumbs = nullptr;
    EntryCheckList* m_localList = nullptr;
    QWidget* m_clientOverwriteRow = nullptr;
    OptionRow* m_clientOverwrite = nullptr;
    OptionRow* m_clientSkip = nullptr;
};

// Makes the panel with a new controller registered in the registry; the main page keeps it.
LanTransferPage* openLanTransferPage(std::function<void()> onClose);
