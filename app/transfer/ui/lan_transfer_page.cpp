/*
 * Lays out the LAN transfer page: a server tab with address, log and receive options, and a client
 * tab with peer address, progress, folder lists and overwrite choice. The state lives in the
 * controller. Its signals lead to refresh functions that copy a whole group of values into the
 * widgets, while presses and edits are passed on as calls. The log is the exception to full
 * copying: new entries are inserted above the rows on show, and each row remembers its measured
 * height. The widgets of both tabs have to exist before the first refresh, so the constructor
 * builds them first.
 */
#include "app/transfer/ui/lan_transfer_page.h"

#include "app/core/registry.h"
#include "app/transfer/ui/breadcrumb_bar.h"
#include "app/transfer/ui/entry_check_list.h"
#include "app/widgets/busy_spinner.h"
#include "app/widgets/label_button.h"
#include "app/widgets/option_row.h"
#include "app/widgets/panel_title_bar.h"
#include "app/widgets/record_list_model.h"
#include "app/widgets/record_list_view.h"
#include "app/widgets/text_styles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

namespace {
// QColor::name() gives the form #rrggbb without alpha, so pure red becomes "color: #ff0000;" and a
// half transparent red becomes the same.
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

// sizeHint and paint both count with these three, so a row's measured height and its drawing
// change together.
constexpr int kLogMargin = 4;
constexpr int kLogPadding = 6;
constexpr int kLogLineGap = 2;
const QColor kRowLine(0x9E, 0x9E, 0x9E, 60);

// This font and the one below are used for measuring as well as drawing; a different font in
// either place would cut the text off or leave a gap.
QFont logHeadFont()
{
    return TextStyles::font(12);
}

QFont logTextFont()
{
    return TextStyles::font(14);
}
} // namespace

// A log entry and the height its wrapped text took at the last width, so laying out a log of
// thousands of entries again measures none of them twice.
struct LanLogRow
{
    LanLogEntry entry;
    // No width is negative, so -1 marks a row not yet measured. Both fields are mutable because
    // the delegate gets its rows as const and still stores the measurement in them.
    mutable int measuredWidth = -1;
    mutable int height = 0;
};

class LanLogModel : public RecordListModel<LanLogRow>
{
public:
    explicit LanLogModel(QObject* parent)
        : RecordListModel<LanLogRow>(
              [](const LanLogRow& row) {
                  return row.entry.time + QStringLiteral("  ") + row.entry.direction + QLatin1Char('\n') +
                         row.entry.text;
              },
              parent)
    {
    }
};

namespace {
// Each entry: its time and direction in the theme colour, its text wrapped below, a faint line
// at its foot.
class LanLogDelegate : public QStyledItemDelegate
{
public:
    // The head colour is a function and not a value: it is asked at each painting, so a new theme
    // colour needs a repaint and no new delegate.
    LanLogDelegate(QAbstractItemView* view, std::function<QColor()> headColour)
        : QStyledItemDelegate(view), m_view(view), m_headColour(std::move(headColour))
    {
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const LanLogRow* row = static_cast<const LanLogModel*>(index.model())->recordAt(index);
        // The width is the viewport's, since that is what the text is wrapped to. A row is
        // measured again only if this width has changed since its last measurement.
        const int width = m_view->viewport()->width();
        if (!row)
            return QSize(width, 0);
        if (row->measuredWidth != width) {
            row->measuredWidth = width;
            // With a head 15 high and a text wrapped to two lines of 18, the height is 2 * 6 + 15
            // + 2 + 36 = 65.
            row->height = 2 * kLogPadding + QFontMetrics(logHeadFont()).height() + kLogLineGap +
                          textRect(QRect(0, 0, width, 0), row->entry.text).height();
        }
        return QSize(option.rect.width(), row->height);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const LanLogRow* row = static_cast<const LanLogModel*>(index.model())->recordAt(index);
        if (!row)
            return;
        const QRect area = option.rect;
        painter->save();
        const int headHeight = QFontMetrics(logHeadFont()).height();
        const QRect head(area.left() + kLogMargin, area.top() + kLogPadding, area.width() - 2 * kLogMargin,
                         headHeight);
        painter->setFont(logHeadFont());
        painter->setPen(m_headColour());
        painter->drawText(head, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                          row->entry.time + QStringLiteral("  ") + row->entry.direction);
        // Texts from the wire are drawn as they are, never as markup. The wrapped text's height
        // is what sizeHint measured into the row's.
        const int above = kLogPadding + headHeight + kLogLineGap;
        // The text's share is what remains of the stored height: for a row of 65 with a head 15
        // high, 65 - 23 - 6 = 36. A row that sizeHint hasn't measured has height 0, so the layout
        // has to come before the painting. The width is kept at 1 or more for a very narrow view.
        const QRect text(area.left() + kLogMargin, area.top() + above, qMax(1, area.width() - 2 * kLogMargin),
                         row->height - above - kLogPadding);
        painter->setFont(logTextFont());
        painter->setPen(m_view->palette().color(QPalette::WindowText));
        // The wrap flags are the ones textRect measures with. If they differed, lines would break
        // elsewhere and the text would no longer fit its stored height.
        painter->drawText(text, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap | Qt::TextWrapAnywhere,
                          row->entry.text);
        painter->fillRect(QRect(area.left(), area.bottom(), area.width(), 1), kRowLine);
        painter->restore();
    }

private:
    // Of the given area the width decides the wrapping and the top is passed through; its height
    // isn't read, so sizeHint can give 0. The caller needs just the height of the result.
    static QRect textRect(const QRect& area, const QString& text)
    {
        const QRect inner(area.left() + kLogMargin, area.top(), qMax(1, area.width() - 2 * kLogMargin),
                          100000);
        const QRect used =
            QFontMetrics(logTextFont())
                .boundingRect(inner, Qt::AlignLeft | Qt::TextWordWrap | Qt::TextWrapAnywhere, text);
        return QRect(inner.left(), area.top(), inner.width(), used.height());
    }

    QAbstractItemView* m_view;
    std::function<QColor()> m_headColour;
};
} // namespace

// The controller must not be null: the two tab builders and the lines that follow them read from
// it without a test. The handlers installed here run later and do test it.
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

    // The tab bar and the stack are separate widgets joined only by their index, so the pages have
    // to be added in the order of the tabs: 0 for the server, 1 for the client.
    m_pages = new QStackedWidget(this);
    m_pages->addWidget(buildServerTab());
    m_pages->addWidget(buildClientTab());
    column->addWidget(m_pages, 1);

    // The spinner is in no layout; resizeEvent gives it its place above the other parts.
    m_spinner = busySpinner(controller, this);

    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
        m_pages->setCurrentIndex(index);
        if (m_controller)
            m_controller->setTabIndex(index);
    });
    // If the controller remembers tab 1, the bar emits currentChanged here and the handler above
    // switches the stack. For tab 0 the index doesn't change and no signal comes. The next line
    // sets the stack directly, so it doesn't depend on that signal.
    m_tabs->setCurrentIndex(controller->tabIndex());
    m_pages->setCurrentIndex(controller->tabIndex());

    // The address carries its colour in a style sheet and has to be set again, while the log's
    // delegate asks for the colour as it paints, so a repaint is enough there.
    connect(controller, &BaseController::themeColorChanged, this, [this]() {
        refreshServer();
        m_log->viewport()->update();
    });
    connect(controller, &LanTransferController::localAddressChanged, this, &LanTransferPage::refreshServer);
    connect(controller, &LanTransferController::serviceRunningChanged, this, &LanTransferPage::refreshServer);
    connect(controller, &LanTransferController::receiveSwitchChanged, this, &LanTransferPage::refreshServer);
    connect(controller, &LanTransferController::serverOverwriteChanged, this,
            &LanTransferPage::refreshServer);
    connect(controller, &LanTransferController::logChanged, this, &LanTransferPage::addNewLogRows);
    // The signals can stand in one list because they share one signature; a signal with other
    // arguments needs a connect of its own. One refresh for the lot keeps the client tab's values
    // in step.
    for (auto signal :
         {&LanTransferController::downloadModeChanged, &LanTransferController::clientOverwriteChanged,
          &LanTransferController::clientPanelChanged, &LanTransferController::buttonTextChanged,
          &LanTransferController::runningChanged, &LanTransferController::captionChanged,
          &LanTransferController::progressTextChanged})
        connect(controller, signal, this, &LanTransferPage::refreshClient);
    connect(controller, &LanTransferController::remoteChanged, this, &LanTransferPage::refreshRemote);
    connect(controller, &LanTransferController::localChanged, this, &LanTransferPage::refreshLocal);
    // Typing sets the controller's address, which can come back as this signal. The comparison
    // ends that circle, and it keeps setText from moving the cursor to the end while someone edits
    // in the middle.
    connect(controller, &LanTransferController::serverAddressChanged, this, [this]() {
        if (m_controller && m_field->text() != m_controller->serverAddress())
            m_field->setText(m_controller->serverAddress());
    });
    // Signals report changes only, so the widgets are filled once with the state the controller
    // already has, such as a log or a running transfer from before the page was opened.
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

    m_logRows = new LanLogModel(this);
    m_log = new RecordListView(tab);
    m_log->setObjectName(QStringLiteral("lanLog"));
    // Entries of a long text take more lines.
    m_log->setUniformItemSizes(false);
    // If the controller is gone, the heads fall back to the page's ordinary text colour.
    m_log->setItemDelegate(new LanLogDelegate(m_log, [this]() {
        return m_controller ? m_controller->themeColor() : palette().color(QPalette::WindowText);
    }));
    m_log->setModel(m_logRows);
    m_log->viewport()->setBackgroundRole(QPalette::Window);
    column->addWidget(m_log, 1);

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
    // Both radios share this function and differ in the value they hand over: 1 for overwriting, 0
    // for skipping. The value is turned back into a bool for the controller.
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

    // What a press does is decided when it happens, from the controller's state and not from the
    // caption. The caption follows in refreshServer.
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
    // Mode 0 is downloading and 1 is sending, the same numbers given to the two radios below and
    // computed for the initial choice.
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
    // Connected after the first setText, so putting the stored address into the field isn't sent
    // back to the controller. From then on each change of the text is passed on at once.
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
    // Ignored keeps the length of the caption's text out of the layout, so a long one can't widen
    // the panel. The label takes the room it is given and refreshCaption shortens the text to fit.
    m_caption->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_progress = plainLabel(QString(), 13, m_progressCard);
    m_progress->setObjectName(QStringLiteral("lanProgress"));
    card->addWidget(m_caption, 1);
    card->addWidget(m_progress);
    column->addWidget(m_progressCard);

    m_clientPanels = new QStackedWidget(tab);
    // Builds one side, breadcrumbs over a list, and adds it to the stack. The two pointers are
    // taken by reference because the new widgets are stored through them into the page's members.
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
        // Breadcrumbs and folder lines of both sides open a folder the same way, by its path. The
        // page doesn't change its lists here; they follow when the controller reports new entries.
        auto open = [this](const RemoteEntryPtr& entry) {
            if (m_controller && entry)
                m_controller->showLanFolder(entry->path);
        };
        connect(crumbs, &BreadcrumbBar::entryPressed, this, open);
        connect(list, &EntryCheckList::folderPressed, this, open);
        m_clientPanels->addWidget(side);
    };
    // The order sets the stack's indexes: the remote side is 0 and the local side 1. refreshClient
    // uses the controller's clientPanel() directly as such an index, so swapping these calls would
    // show the wrong side.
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
    // Several signals end here, and each of them sets the whole group again, so it doesn't matter
    // which value changed.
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
    // Builds the list anew, with no row measured yet. It serves the first filling and a log that
    // has become shorter; for a growing log addNewLogRows keeps the rows and their stored heights.
    QList<LanLogRow> rows;
    rows.reserve(m_controller->log().size());
    for (const LanLogEntry& entry : m_controller->log())
        rows.append(LanLogRow{entry});
    m_logRows->setRecords(rows);
}

void LanTransferPage::addNewLogRows()
{
    if (!m_controller)
        return;
    // The log only grows at its head, so the rows shown are its tail; a long receive adds one
    // row a file, and a reader further down keeps the entries they are reading in place.
    const QList<LanLogEntry>& log = m_controller->log();
    const qsizetype shown = m_logRows->rowCount();
    // Fewer entries than rows means the log was emptied or cut, so the rows on show are no longer
    // its tail and are built again.
    if (shown > log.size()) {
        refreshLog();
        return;
    }
    QScrollBar* bar = m_log->verticalScrollBar();
    // Read before the rows go in, since inserting them can change the bar.
    const int scrolled = bar->value();
    const int added = int(log.size() - shown);
    // Goes from the oldest new entry to the newest, each put at the top. With 10 rows shown and 12
    // entries, log[1] is inserted first and log[0] above it, which gives the log's own order.
    for (int i = added - 1; i >= 0; --i)
        m_logRows->insertRecord(0, LanLogRow{log.at(i)});
    // A reader at the very top stays there and sees the new entries arrive. Further down, the
    // position is moved by the height that came in above.
    if (scrolled > 0 && added > 0 && shown > 0) {
        // Item views lay out new rows later; doing it now gives rowRect and the bar's range their
        // new values before they are used.
        m_log->doItemsLayout();
        // The top of the first old row less the top of row 0 is the height of the new rows,
        // whatever the scroll position. Two new rows of 65 and 47 move a position of 120 to 232.
        bar->setValue(scrolled + m_log->rowRect(added).top() - m_log->rowRect(0).top());
    }
}

void LanTransferPage::refreshClient()
{
    if (!m_controller)
        return;
    m_downloadMode->setChecked(m_controller->downloadMode());
    m_sendMode->setChecked(!m_controller->downloadMode());
    // The peer's address can't be edited during a transfer.
    m_field->setEnabled(!m_controller->running());
    m_actionButton->button()->setText(m_controller->buttonText());
    m_progressCard->setVisible(m_controller->running());
    refreshCaption();
    m_progress->setText(m_controller->progressText());
    m_clientPanels->setCurrentIndex(m_controller->clientPanel());
    // The overwrite choice concerns files arriving on this machine, so it is shown with the remote
    // side, panel 0, and hidden with the local one.
    m_clientOverwriteRow->setVisible(m_controller->clientPanel() == 0);
    m_clientOverwrite->setChecked(m_controller->clientOverwrite());
    m_clientSkip->setChecked(!m_controller->clientOverwrite());
}

void LanTransferPage::refreshCaption()
{
    // The callers test m_controller before they come here. The middle is cut so that both ends of
    // the text stay readable, and the tooltip keeps the whole. The lower limit of 40 is the
    // label's minimum width and covers a label that hasn't been laid out yet.
    m_caption->setText(m_caption->fontMetrics().elidedText(m_controller->caption(), Qt::ElideMiddle,
                                                           qMax(40, m_caption->width())));
    m_caption->setToolTip(m_controller->caption());
}

void LanTransferPage::refreshRemote()
{
    if (!m_controller)
        return;
    // With no remote entries the breadcrumbs are cleared too, even if the controller still has
    // some, so no path stands over an empty listing. The local side has no such case.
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
    // Centres the spinner: one of 40 x 40 on a page of 400 x 600 goes to 180, 280.
    m_spinner->setGeometry((width() - size.width()) / 2, (height() - size.height()) / 2, size.width(),
                           size.height());
    m_spinner->raise();
    // Only the caption's elision depends on the width.
    if (m_controller)
        refreshCaption();
}

LanTransferPage* openLanTransferPage(std::function<void()> onClose)
{
    // The controller is registered before the page is built, because the page's constructor reads
    // from it straight away and is given the pointer that the registry returns.
    auto* controller = Registry::putInstance(new LanTransferController());
    return new LanTransferPage(controller, std::move(onClose));
}
