#include "app/transfer/ui/download_panel.h"

#include "app/transfer/download_controller.h"
#include "app/widgets/busy_spinner.h"
#include "app/widgets/label_button.h"
#include "app/widgets/option_row.h"
#include "app/widgets/panel_title_bar.h"
#include "app/widgets/row_list.h"
#include "app/widgets/text_styles.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
using Choice = DownloadController::Choice;

// One offered book: its name over the check options of its kinds.
class DownloadBookRow : public QWidget
{
public:
    DownloadBookRow(DownloadController* controller, const DownloadBookPtr& book, QWidget* parent)
        : QWidget(parent), m_book(book)
    {
        setObjectName(QStringLiteral("downloadBookRow"));
        setProperty("bookName", book->bookName);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(10, 6, 8, 6);
        column->setSpacing(2);
        auto* name = new QLabel(book->bookName, this);
        name->setObjectName(QStringLiteral("downloadBookName"));
        name->setTextFormat(Qt::PlainText);
        name->setFont(TextStyles::font(16));
        column->addWidget(name);
        auto* options = new QHBoxLayout();
        options->setSpacing(4);
        QPointer<DownloadController> ref(controller);
        auto add = [&](Choice choice, const QString& label, bool value) {
            auto* option = buildCheckOption(
                value,
                [ref, book, choice](bool on) {
                    if (ref)
                        ref->setChoice(book, choice, on);
                },
                CheckOptionSettings{label, std::nullopt, std::nullopt, false, nullptr}, this);
            option->setObjectName(QStringLiteral("choice_") + label.left(2));
            options->addWidget(option);
            m_options.append({choice, option});
        };
        add(Choice::scores, QStringLiteral("歌谱(") + book->pSize + QLatin1Char(')'), book->scores);
        if (!book->gSize.isEmpty())
            add(Choice::songs, QStringLiteral("歌曲(") + book->gSize + QLatin1Char(')'), book->songs);
        if (!book->bSize.isEmpty())
            add(Choice::accompaniments, QStringLiteral("伴奏(") + book->bSize + QLatin1Char(')'),
                book->accompaniments);
        options->addStretch(1);
        column->addLayout(options);
    }

    void refresh()
    {
        for (const auto& [choice, option] : m_options) {
            option->setChecked(choice == Choice::scores  ? m_book->scores
                               : choice == Choice::songs ? m_book->songs
                                                         : m_book->accompaniments);
        }
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(QRect(0, height() - 1, width(), 1), QColor(0x9E, 0x9E, 0x9E, 60));
    }

private:
    DownloadBookPtr m_book;
    QList<QPair<Choice, OptionRow*>> m_options;
};
} // namespace

DownloadPanel::DownloadPanel(DownloadController* controller, std::function<void()> onClose, QWidget* parent)
    : QWidget(parent), m_controller(controller)
{
    setObjectName(QStringLiteral("DownloadPanel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bar = new PanelTitleBar(QStringLiteral("下载"), std::move(onClose), this);
    bar->followTheme(controller);
    m_selectAll = bar->addTextButton(controller->selectAllCaption(), QStringLiteral("selectAll"));
    connect(m_selectAll, &QPushButton::clicked, this, [this]() {
        if (m_controller)
            m_controller->toggleSelectAll();
    });
    column->addWidget(bar);

    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("downloadSearch"));
    m_search->setPlaceholderText(QStringLiteral("多个搜索词用空格隔开"));
    m_search->setClearButtonEnabled(true);
    m_search->setFont(TextStyles::font(14));
    m_search->setMinimumHeight(34);
    m_search->setTextMargins(6, 0, 6, 0);
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (m_controller)
            m_controller->setSearchText(text);
    });
    auto* searchBox = new QHBoxLayout();
    searchBox->setContentsMargins(8, 6, 8, 6);
    searchBox->addWidget(m_search);
    column->addLayout(searchBox);

    m_rows = new RowList(this);
    column->addWidget(m_rows, 1);

    m_progressBox = new QFrame(this);
    m_progressBox->setObjectName(QStringLiteral("downloadProgressBox"));
    m_progressBox->setFrameShape(QFrame::StyledPanel);
    m_progressBox->setStyleSheet(QStringLiteral(
        "#downloadProgressBox { border: 1px solid rgba(158,158,158,120); border-radius: 4px; }"));
    auto* box = new QVBoxLayout(m_progressBox);
    box->setContentsMargins(10, 6, 10, 8);
    box->setSpacing(4);
    auto* statusRow = new QHBoxLayout();
    m_status = new QLabel(m_progressBox);
    m_status->setObjectName(QStringLiteral("downloadStatus"));
    m_status->setTextFormat(Qt::PlainText);
    m_status->setFont(TextStyles::font(14));
    m_speed = new QLabel(m_progressBox);
    m_speed->setObjectName(QStringLiteral("downloadSpeed"));
    m_speed->setTextFormat(Qt::PlainText);
    TextStyles::grey12.applyTo(m_speed);
    statusRow->addWidget(m_status, 1);
    statusRow->addWidget(m_speed);
    box->addLayout(statusRow);
    m_caption = new QLabel(m_progressBox);
    m_caption->setObjectName(QStringLiteral("downloadCaption"));
    m_caption->setTextFormat(Qt::PlainText);
    m_caption->setFont(TextStyles::font(13));
    box->addWidget(m_caption);
    m_progress = new QProgressBar(m_progressBox);
    m_progress->setObjectName(QStringLiteral("downloadProgress"));
    m_progress->setRange(0, 1000);
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(4);
    box->addWidget(m_progress);
    auto* boxMargin = new QHBoxLayout();
    boxMargin->setContentsMargins(8, 6, 8, 6);
    boxMargin->addWidget(m_progressBox);
    column->addLayout(boxMargin);

    m_startStop = buildLabelButton(
        controller,
        [this]() {
            if (m_controller)
                m_controller->startOrStopDownloads();
        },
        QStringLiteral("开始下载"), LabelButtonSettings{}, this);
    m_startStop->setObjectName(QStringLiteral("startStopDownload"));
    column->addWidget(m_startStop);

    // The spinner lies over the list while the books load.
    auto* spinner = busySpinner(controller, m_rows, "loading");
    spinner->move(140, 80);

    connect(controller, &DownloadController::shownBooksChanged, this, &DownloadPanel::rebuildRows);
    connect(controller, &DownloadController::bookChoicesChanged, this, &DownloadPanel::refreshChoices);
    connect(controller, &DownloadController::selectAllCaptionChanged, this,
            [this]() { m_selectAll->setText(m_controller->selectAllCaption()); });
    connect(controller, &DownloadController::runningChanged, this, &DownloadPanel::showRunState);
    connect(controller, &DownloadController::statusChanged, this, &DownloadPanel::showStatus);
    connect(controller, &DownloadController::progressChanged, this, &DownloadPanel::showStatus);
    rebuildRows();
    showRunState();
    showStatus();
}

DownloadController* DownloadPanel::controller() const
{
    return m_controller;
}

int DownloadPanel::rowCount() const
{
    return m_rows->rowCount();
}

QWidget* DownloadPanel::row(int index) const
{
    return m_rows->row(index);
}

void DownloadPanel::rebuildRows()
{
    m_rows->clearRows();
    if (!m_controller)
        return;
    for (const auto& book : m_controller->shownBooks())
        m_rows->addRow(new DownloadBookRow(m_controller, book, this));
}

void DownloadPanel::refreshChoices()
{
    for (int i = 0; i < m_rows->rowCount(); ++i) {
        if (auto* row = dynamic_cast<DownloadBookRow*>(m_rows->row(i)))
            row->refresh();
    }
}

void DownloadPanel::showRunState()
{
    const bool running = m_controller && m_controller->running();
    m_progressBox->setVisible(running);
    m_startStop->button()->setText(running ? QStringLiteral("停止下载") : QStringLiteral("开始下载"));
}

void DownloadPanel::showStatus()
{
    if (!m_controller)
        return;
    m_status->setText(m_controller->statusText());
    m_speed->setText(m_controller->speedText());
    m_caption->setText(m_controller->captionText());
    m_progress->setValue(qRound(m_controller->progress() * 1000));
}

void DownloadPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
}
