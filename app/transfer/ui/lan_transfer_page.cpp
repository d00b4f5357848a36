#include "app/transfer/ui/lan_transfer_page.h"

#include "app/core/registry.h"
#include "app/transfer/ui/breadcrumb_bar.h"
#include "app/transfer/ui/entry_check_list.h"
#include "app/widgets/busy_spinner.h"
#include "app/widgets/label_button.h"
#include "app/widgets/option_row.h"
#include "app/widgets/panel_title_bar.h"
#include "app/widgets/text_styles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

namespace {
QString colourCss(const QColor& colour)
{
    return QStringLiteral("color: %1;").arg(colour.name());
}

QLabel* plainLabel(const QString& text, int pixelSize, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(TextStyles::font(pixelSize));
    return label;
}

// A line under each log entry, like the other lists of the app.
class LogRow : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(QRect(0, height() - 1, width(), 1), QColor(0x9E, 0x9E, 0x9E, 60));
    }
};
} // namespace

LanTransferPage::LanTransferPage(LanTransferController* controller, std::function<void()> onClose,
                                 QWidget* parent)
    : QWidget(parent), m_controller(controller)
{
    setObjectName(QStringLiteral("LanTransferPage"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bar = new PanelTitleBar(QStringLiteral("数据传输"), std::move(onClose), this);
    bar->followTheme(controller);
    column->addWidget(bar);

    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QStringLiteral("lanTabs"));
    m_tabs->setExpanding(true);
    m_tabs->setFont(TextStyles::font(14));
    m_tabs->setStyleSheet(QStringLiteral("QTabBar::tab { padding: 6px 4px; }"));
    m_tabs->addTab(QStringLiteral("服务端"));
    m_tabs->addTab(QStringLiteral("客户端"));
    column->addWidget(m_tabs);

    m_pages = new QStackedWidget(this);
    m_pages->addWidget(buildServerTab());
    m_pages->addWidget(buildClientTab());
    column->addWidget(m_pages, 1);

    m_spinner = busySpinner(controller, this);

    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
        m_pages->setCurrentIndex(index);
        if (m_controller)
            m_controller->setTabIndex(index);
    });
    m_tabs->setCurrentIndex(controller->tabIndex());
    m_pages->setCurrentIndex(controller->tabIndex());

    connect(controller, &BaseController::themeColorChanged, this, [this]() {
        refreshServer();
        refreshLog();
    });
    connect(controller, &LanTransferController::localAddressChanged, this, &LanTransferPage::refreshServer);
    connect(controller, &LanTransferController::serviceRunningChanged, this, &LanTransferPage::refreshServer);
    connect(controller, &LanTransferController::receiveSwitchChanged, this, &LanTransferPage::refreshServer);
    connect(controller, &LanTransferController::serverOverwriteChanged, this,
            &LanTransferPage::refreshServer);
    connect(controller, &LanTransferController::logChanged, this, &LanTransferPage::addNewLogRows);
    for (auto signal :
         {&LanTransferController::downloadModeChanged, &LanTransferController::clientOverwriteChanged,
          &LanTransferController::clientPanelChanged, &LanTransferController::buttonTextChanged,
          &LanTransferController::runningChanged, &LanTransferController::captionChanged,
          &LanTransferController::progressTextChanged})
        connect(controller, signal, this, &LanTransferPage::refreshClient);
    connect(controller, &LanTransferController::remoteChanged, this, &LanTransferPage::refreshRemote);
    connect(controller, &LanTransferController::localChanged, this, &LanTransferPage::refreshLocal);
    connect(controller, &LanTransferController::serverAddressChanged, this, [this]() {
        if (m_controller && m_field->text() != m_controller->serverAddress())
            m_field->setText(m_controller->serverAddress());
    });
    refreshServer();
    refreshLog();
    refreshClient();
    refreshRemote();
    refreshLocal();
}

QWidget* LanTransferPage::buildServerTab()
{
    auto* tab = new QWidget(this);
    tab->setObjectName(QStringLiteral("lanServerTab"));
    auto* column = new QVBoxLayout(tab);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(8);

    auto* help = plainLabel(m_controller->helpText(), 13, tab);
    help->setObjectName(QStringLiteral("lanHelp"));
    help->setWordWrap(true);
    column->addWidget(help);

    m_address = plainLabel(QString(), 20, tab);
    m_address->setObjectName(QStringLiteral("lanAddress"));
    m_address->setFont(TextStyles::font(20, true));
    m_address->setAlignment(Qt::AlignCenter);
    column->addWidget(m_address);

    auto* scroll = new QScrollArea(tab);
    scroll->setObjectName(QStringLiteral("lanLog"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* body = new QWidget(scroll);
    m_logRows = new QVBoxLayout(body);
    m_logRows->setContentsMargins(0, 0, 0, 0);
    m_logRows->setSpacing(0);
    m_logRows->addStretch(1);
    scroll->setWidget(body);
    column->addWidget(scroll, 1);

    auto* switches = new QHBoxLayout();
    switches->setSpacing(10);
    CheckOptionSettings receiveSettings;
    receiveSettings.label = QStringLiteral("接收数据");
    m_receive = buildCheckOption(
        m_controller->receiveSwitch(),
        [this](bool on) {
            if (m_controller)
                m_controller->setReceiveSwitch(on);
        },
        receiveSettings, tab);
    m_receive->setObjectName(QStringLiteral("lanReceive"));
    switches->addWidget(m_receive);
    switches->addStretch(1);
    column->addLayout(switches);
    // The overwrite choice has a line of its own: the panel is too narrow for both.
    auto* existing = new QHBoxLayout();
    existing->setSpacing(10);
    existing->addWidget(plainLabel(QStringLiteral("本机资源存在时"), 14, tab));
    const std::function<void(const int&)> setOverwrite = [this](const int& value) {
        if (m_controller)
            m_controller->setServerOverwrite(value == 1);
    };
    auto* radios = new QWidget(tab);
    auto* radioRow = new QHBoxLayout(radios);
    radioRow->setContentsMargins(0, 0, 0, 0);
    const int current = m_controller->serverOverwrite() ? 1 : 0;
    m_serverOverwrite = buildRadioOption<int>(QStringLiteral("覆盖"), current, setOverwrite, 1, radios);
    m_serverSkip = buildRadioOption<int>(QStringLiteral("跳过"), current, setOverwrite, 0, radios);
    radioRow->setSpacing(14);
    radioRow->addWidget(m_serverOverwrite);
    radioRow->addWidget(m_serverSkip);
    existing->addWidget(radios);
    existing->addStretch(1);
    column->addLayout(existing);

    m_serviceButton = buildLabelButton(
        m_controller,
        [this]() {
            if (!m_controller)
                return;
            if (m_controller->serviceRunning())
                m_controller->stopLanServer();
            else
                m_controller->startLanServer();
        },
        QStringLiteral("开始服务"), {}, tab);
    m_serviceButton->setObjectName(QStringLiteral("lanServiceButton"));
    column->addWidget(m_serviceButton);
    return tab;
}

QWidget* LanTransferPage::buildClientTab()
{
    auto* tab = new QWidget(this);
    tab->setObjectName(QStringLiteral("lanClientTab"));
    auto* column = new QVBoxLayout(tab);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(8);

    auto* modes = new QWidget(tab);
    auto* modeRow = new QHBoxLayout(modes);
    modeRow->setContentsMargins(0, 0, 0, 0);
    modeRow->setSpacing(14);
    const std::function<void(const int&)> switchMode = [this](const int& value) {
        if (m_controller)
            m_controller->switchLanMode(value);
        refreshClient(); // a switch refused while running puts the radios back
    };
    const int mode = m_controller->downloadMode() ? 0 : 1;
    m_downloadMode = buildRadioOption<int>(QStringLiteral("下载模式"), mode, switchMode, 0, modes);
    m_sendMode = buildRadioOption<int>(QStringLiteral("发送模式"), mode, switchMode, 1, modes);
    modeRow->addWidget(m_downloadMode);
    modeRow->addWidget(m_sendMode);
    modeRow->addStretch(1);
    column->addWidget(modes);

    auto* addressRow = new QHBoxLayout();
    m_field = new QLineEdit(tab);
    m_field->setObjectName(QStringLiteral("lanPeerAddress"));
    m_field->setPlaceholderText(QStringLiteral("请输入对方IP地址"));
    m_field->setFont(TextStyles::font(16));
    m_field->setMinimumHeight(40);
    m_field->setText(m_controller->serverAddress());
    connect(m_field, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (m_controller)
            m_controller->setServerAddress(text);
    });
    addressRow->addWidget(m_field, 1);
    LabelButtonSettings actionSettings;
    actionSettings.width = 88;
    actionSettings.height = 40;
    m_actionButton = buildLabelButton(
        m_controller,
        [this]() {
            if (m_controller)
                m_controller->lanTransferAction();
        },
        m_controller->buttonText(), actionSettings, tab);
    m_actionButton->setObjectName(QStringLiteral("lanActionButton"));
    addressRow->addWidget(m_actionButton);
    column->addLayout(addressRow);

    m_progressCard = new QFrame(tab);
    m_progressCard->setObjectName(QStringLiteral("lanProgressCard"));
    m_progressCard->setStyleSheet(QStringLiteral(
        "#lanProgressCard { border: 1px solid #D0D0D0; border-radius: 6px; background: #F7F7F7; }"));
    auto* card = new QHBoxLayout(m_progressCard);
    card->setContentsMargins(10, 8, 10, 8);
    m_caption = plainLabel(QString(), 13, m_progressCard);
    m_caption->setObjectName(QStringLiteral("lanCaption"));
    m_caption->setMinimumWidth(40);
    m_caption->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_progress = plainLabel(QString(), 13, m_progressCard);
    m_progress->setObjectName(QStringLiteral("lanProgress"));
    card->addWidget(m_caption, 1);
    card->addWidget(m_progress);
    column->addWidget(m_progressCard);

    m_clientPanels = new QStackedWidget(tab);
    auto buildSide = [this](BreadcrumbBar*& crumbs, EntryCheckList*& list, const QString& name) {
        auto* side = new QWidget(m_clientPanels);
        auto* sideColumn = new QVBoxLayout(side);
        sideColumn->setContentsMargins(0, 0, 0, 0);
        sideColumn->setSpacing(4);
        crumbs = new BreadcrumbBar(side);
        crumbs->setObjectName(name + QStringLiteral("Crumbs"));
        list = new EntryCheckList(side);
        list->setObjectName(name + QStringLiteral("List"));
        sideColumn->addWidget(crumbs);
        sideColumn->addWidget(list, 1);
        auto open = [this](const RemoteEntryPtr& entry) {
            if (m_controller && entry)
                m_controller->showLanFolder(entry->path);
        };
        connect(crumbs, &BreadcrumbBar::entryPressed, this, open);
        connect(list, &EntryCheckList::folderPressed, this, open);
        m_clientPanels->addWidget(side);
    };
    buildSide(m_remoteCrumbs, m_remoteList, QStringLiteral("lanRemote"));
    buildSide(m_localCrumbs, m_localList, QStringLiteral("lanLocal"));
    column->addWidget(m_clientPanels, 1);

    m_clientOverwriteRow = new QWidget(tab);
    auto* overwriteRow = new QHBoxLayout(m_clientOverwriteRow);
    overwriteRow->setContentsMargins(0, 0, 0, 0);
    overwriteRow->setSpacing(14);
    overwriteRow->addWidget(plainLabel(QStringLiteral("本机资源存在时"), 14, m_clientOverwriteRow));
    const std::function<void(const int&)> setOverwrite = [this](const int& value) {
        if (m_controller)
            m_controller->setClientOverwrite(value == 1);
    };
    const int current = m_controller->clientOverwrite() ? 1 : 0;
    m_clientOverwrite =
        buildRadioOption<int>(QStringLiteral("覆盖"), current, setOverwrite, 1, m_clientOverwriteRow);
    m_clientSkip =
        buildRadioOption<int>(QStringLiteral("跳过"), current, setOverwrite, 0, m_clientOverwriteRow);
    overwriteRow->addWidget(m_clientOverwrite);
    overwriteRow->addWidget(m_clientSkip);
    overwriteRow->addStretch(1);
    column->addWidget(m_clientOverwriteRow);
    return tab;
}

void LanTransferPage::refreshServer()
{
    if (!m_controller)
        return;
    m_address->setText(m_controller->localAddress());
    m_address->setStyleSheet(colourCss(m_controller->themeColor()));
    m_receive->setChecked(m_controller->receiveSwitch());
    m_serverOverwrite->setChecked(m_controller->serverOverwrite());
    m_serverSkip->setChecked(!m_controller->serverOverwrite());
    m_serviceButton->button()->setText(m_controller->serviceRunning() ? QStringLiteral("关闭服务")
                                                                      : QStringLiteral("开始服务"));
}

void LanTransferPage::refreshLog()
{
    if (!m_controller)
        return;
    while (m_logRows->count() > 1) {
        QLayoutItem* item = m_logRows->takeAt(0);
        delete item->widget();
        delete item;
    }
    addNewLogRows();
}

void LanTransferPage::addNewLogRows()
{
    if (!m_controller)
        return;
    // The log only grows at its head, so the rows shown are its tail; a long receive adds one
    // row a file instead of building every row again.
    const QList<LanLogEntry>& log = m_controller->log();
    const qsizetype shown = m_logRows->count() - 1;
    if (shown > log.size()) {
        refreshLog();
        return;
    }
    for (qsizetype i = log.size() - shown - 1; i >= 0; --i) {
        auto* row = new LogRow(m_logRows->parentWidget());
        row->setObjectName(QStringLiteral("lanLogRow"));
        auto* lines = new QVBoxLayout(row);
        lines->setContentsMargins(4, 6, 4, 6);
        lines->setSpacing(2);
        auto* head = plainLabel(log.at(i).time + QStringLiteral("  ") + log.at(i).direction, 12, row);
        head->setStyleSheet(colourCss(m_controller->themeColor()));
        auto* text = plainLabel(log.at(i).text, 14, row);
        text->setWordWrap(true);
        lines->addWidget(head);
        lines->addWidget(text);
        m_logRows->insertWidget(0, row);
    }
}

void LanTransferPage::refreshClient()
{
    if (!m_controller)
        return;
    m_downloadMode->setChecked(m_controller->downloadMode());
    m_sendMode->setChecked(!m_controller->downloadMode());
    m_field->setEnabled(!m_controller->running());
    m_actionButton->button()->setText(m_controller->buttonText());
    m_progressCard->setVisible(m_controller->running());
    refreshCaption();
    m_progress->setText(m_controller->progressText());
    m_clientPanels->setCurrentIndex(m_controller->clientPanel());
    m_clientOverwriteRow->setVisible(m_controller->clientPanel() == 0);
    m_clientOverwrite->setChecked(m_controller->clientOverwrite());
    m_clientSkip->setChecked(!m_controller->clientOverwrite());
}

void LanTransferPage::refreshCaption()
{
    m_caption->setText(m_caption->fontMetrics().elidedText(m_controller->caption(), Qt::ElideMiddle,
                                                           qMax(40, m_caption->width())));
    m_caption->setToolTip(m_controller->caption());
}

void LanTransferPage::refreshRemote()
{
    if (!m_controller)
        return;
    m_remoteCrumbs->setEntries(m_controller->remoteEntries().isEmpty() ? RemoteEntryList()
                                                                       : m_controller->remoteBreadcrumbs());
    m_remoteList->setEntries(m_controller->remoteView());
}

void LanTransferPage::refreshLocal()
{
    if (!m_controller)
        return;
    m_localCrumbs->setEntries(m_controller->localBreadcrumbs());
    m_localList->setEntries(m_controller->localView());
}

void LanTransferPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const QSize size = m_spinner->sizeHint();
    m_spinner->setGeometry((width() - size.width()) / 2, (height() - size.height()) / 2, size.width(),
                           size.height());
    m_spinner->raise();
    // Only the caption's elision depends on the width.
    if (m_controller)
        refreshCaption();
}

LanTransferPage* openLanTransferPage(std::function<void()> onClose)
{
    auto* controller = Registry::putInstance(new LanTransferController());
    return new LanTransferPage(controller, std::move(onClose));
}
