/*
 * Builds the download side panel and keeps it in step with its controller, which holds the state.
 * Signals from the controller lead to functions that copy its books, captions, run state and
 * progress into the widgets; presses and typing go the other way, as calls on the controller. One
 * layout function places a book's check options both for painting and for the tap test, so the two
 * agree on where a box lies. The controller passed in must not be null, as the constructor reads
 * from it at once.
 */
#include "app/transfer/ui/download_panel.h"

#include "app/transfer/download_controller.h"
#include "app/widgets/busy_spinner.h"
#include "app/widgets/label_button.h"
#include "app/widgets/option_indicator.h"
#include "app/widgets/panel_title_bar.h"
#include "app/widgets/record_list_model.h"
#include "app/widgets/record_list_view.h"
#include "app/widgets/text_styles.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

using Choice = DownloadController::Choice;

class DownloadBookModel : public RecordListModel<DownloadBookPtr>
{
public:
    explicit DownloadBookModel(QObject* parent)
        : RecordListModel<DownloadBookPtr>([](const DownloadBookPtr& book) { return book->bookName; }, parent)
    {
    }
};

namespace {
// These distances feed both the row's height and the layout of its options, so a change here moves
// the painted boxes and the tap areas together.
constexpr int kLeft = 10;
constexpr int kTop = 6;
constexpr int kBottom = 6;
constexpr int kLineGap = 2;
constexpr int kOptionGap = 4;
constexpr int kIndicator = 32;
const QColor kRowLine(0x9E, 0x9E, 0x9E, 60);

QFont nameFont()
{
    return TextStyles::font(16);
}

// Adds up the margins, the name's line, the gap and the option line: with a name font 20 pixels
// high that is 6 + 20 + 2 + 32 + 6 = 66. The options share one line however many there are, so the
// height doesn't depend on the book.
int bookRowHeight()
{
    return kTop + QFontMetrics(nameFont()).height() + kLineGap + kIndicator + kBottom;
}

// The options of one book as its row lays them out: the name on top, the options below it from
// the left, each a box and its text.
QList<DownloadPanel::ChoiceOption> layoutOptions(const DownloadBook& book, const QFont& textFont)
{
    // The rectangles count from the row's own top left. The delegate has to translate them to the
    // row's place before drawing, while a tap position given within the row is compared with them
    // as it is.
    QList<DownloadPanel::ChoiceOption> options;
    const QFontMetrics metrics(textFont);
    const int top = kTop + QFontMetrics(nameFont()).height() + kLineGap;
    int x = kLeft;
    // Places one option at x and moves x past it. The first box covers 10 to 41 and its text
    // starts at 42; a text 60 wide ends at 101, as QRect::right() is the last pixel inside, so the
    // next box starts at 101 + 1 + 4 = 106.
    auto add = [&](Choice choice, const QString& text, bool checked) {
        DownloadPanel::ChoiceOption option{choice, text, checked, QRect(x, top, kIndicator, kIndicator),
                                           QRect()};
        option.textRect = QRect(x + kIndicator, top, metrics.horizontalAdvance(text), kIndicator);
        x = option.textRect.right() + 1 + kOptionGap;
        options.append(option);
    };
    // Scores are offered for each book, the other two kinds only where the book has a size text
    // for them. An option's position therefore doesn't tell its kind: the second one may be songs
    // or accompaniments, which is why each option carries its Choice.
    add(Choice::scores, QStringLiteral("歌谱(") + book.pSize + QLatin1Char(')'), book.scores);
    if (!book.gSize.isEmpty())
        add(Choice::songs, QStringLiteral("歌曲(") + book.gSize + QLatin1Char(')'), book.songs);
    if (!book.bSize.isEmpty())
        add(Choice::accompaniments, QStringLiteral("伴奏(") + book.bSize + QLatin1Char(')'),
            book.accompaniments);
    return options;
}

// One offered book: its name over the check options of its kinds, a faint line at its foot.
class DownloadBookDelegate : public RecordRowDelegate
{
public:
    explicit DownloadBookDelegate(QWidget* view) : RecordRowDelegate(bookRowHeight(), view), m_view(view) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The cast is unchecked, so this delegate may serve only a view whose model is a
        // DownloadBookModel, as the panel's constructor sets it up.
        const auto* model = static_cast<const DownloadBookModel*>(index.model());
        const DownloadBookPtr* book = model->recordAt(index);
        if (!book)
            return;
        const QRect row = option.rect;
        const QPalette& palette = m_view->palette();
        painter->save();
        painter->setPen(palette.color(QPalette::WindowText));
        painter->setFont(nameFont());
        const QRect name(row.left() + kLeft, row.top() + kTop, row.width() - kLeft - 8,
                         QFontMetrics(nameFont()).height());
        painter->drawText(name, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, (*book)->bookName);
        // This must stay the font choiceOptions measures with, taken from the same list. With
        // another font the text widths would differ, and the boxes after the first would be
        // painted away from where taps are tested.
        const QFont textFont = TextStyles::base.font(m_view->font());
        painter->setFont(textFont);
        for (const auto& choice : layoutOptions(**book, textFont)) {
            OptionIndicator::paintMark(painter, choice.box.translated(row.topLeft()),
                                       OptionIndicator::Shape::check, choice.checked, palette);
            painter->drawText(choice.textRect.translated(row.topLeft()),
                              Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, choice.text);
        }
        // QRect::bottom() is the last pixel line inside the row, so the line is drawn within this
        // row and not over the next one.
        painter->fillRect(QRect(row.left(), row.bottom(), row.width(), 1), kRowLine);
        painter->restore();
    }

private:
    QWidget* m_view;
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
    // m_controller is a QPointer and turns null once the controller is deleted; the test makes a
    // press after that do nothing.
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

    m_books = new DownloadBookModel(this);
    m_rows = new RecordListView(this);
    m_rows->setObjectName(QStringLiteral("downloadBooks"));
    // The delegate takes its palette and font from the list it is given here.
    m_rows->setItemDelegate(new DownloadBookDelegate(m_rows));
    m_rows->viewport()->setBackgroundRole(QPalette::Window);
    m_rows->setModel(m_books);
    m_rows->setLongPressMillis(0);
    connect(m_rows, &RecordListView::rowTapped, this, &DownloadPanel::bookTapped);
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
    // The bar counts in thousandths; showStatus scales the controller's fraction to match, so
    // 0.4567 is set as 457. The two numbers have to change together.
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
    // And while "开始下载" checks the chosen books' files, which can take seconds for whole books.
    auto* preparing = busySpinner(controller, m_rows, "preparing");
    preparing->setObjectName(QStringLiteral("downloadPreparing"));
    preparing->move(140, 80);

    connect(controller, &DownloadController::shownBooksChanged, this, &DownloadPanel::rebuildRows);
    // A switch or a finished file changes its book's row only; the list keeps its place.
    connect(controller, &DownloadController::bookChoicesChanged, m_books, &RecordListModelBase::touchAll);
    // The row is found by comparing the pointers, not the books' contents, so the controller has
    // to report the same object that it listed in shownBooks().
    connect(controller, &DownloadController::bookChanged, this, [this](const DownloadBookPtr& book) {
        m_books->touch(m_books->indexWhere([&](const DownloadBookPtr& shown) { return shown == book; }));
    });
    connect(controller, &DownloadController::selectAllCaptionChanged, this,
            [this]() { m_selectAll->setText(m_controller->selectAllCaption()); });
    connect(controller, &DownloadController::runningChanged, this, &DownloadPanel::showRunState);
    connect(controller, &DownloadController::preparingChanged, this, &DownloadPanel::showRunState);
    connect(controller, &DownloadController::statusChanged, this, &DownloadPanel::showStatus);
    connect(controller, &DownloadController::progressChanged, this, &DownloadPanel::showStatus);
    // The signals tell of changes only, so the state the controller already has is fetched once
    // here. Without these calls a panel opened during a run would show no progress until the next
    // signal.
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
    return m_books->rowCount();
}

QList<DownloadPanel::ChoiceOption> DownloadPanel::choiceOptions(int row) const
{
    // A row outside the list gives an empty result. For a valid row the options are laid out anew
    // on each call, so their checked flags are those the book has now.
    if (row < 0 || row >= m_books->rowCount())
        return {};
    return layoutOptions(*m_books->record(row), TextStyles::base.font(m_rows->font()));
}

void DownloadPanel::rebuildRows()
{
    m_books->setRecords(m_controller ? m_controller->shownBooks() : QList<DownloadBookPtr>());
}

void DownloadPanel::bookTapped(int row, const QPoint& posInRow)
{
    // The pointer is copied, which keeps the book alive even if setChoice leads to the rows being
    // replaced. The row must be a valid one here, as the range test in choiceOptions comes later.
    const DownloadBookPtr book = m_books->record(row);
    for (const auto& option : choiceOptions(row)) {
        // Only the box takes the tap; its text and the book's name don't. The new value is the
        // opposite of the flag just read, and the row is redrawn through the controller's change
        // signals, not from here.
        if (option.box.contains(posInRow)) {
            if (m_controller)
                m_controller->setChoice(book, option.choice, !option.checked);
            return;
        }
    }
}

void DownloadPanel::showRunState()
{
    // The two states differ on purpose in what they show: while preparing without running, the
    // progress box stays hidden but the button already offers the stop. A controller that is gone
    // counts as neither.
    const bool running = m_controller && m_controller->running();
    const bool preparing = m_controller && m_controller->preparing();
    m_progressBox->setVisible(running);
    // The preparation can be stopped like the run.
    m_startStop->button()->setText(running || preparing ? QStringLiteral("停止下载")
                                                        : QStringLiteral("开始下载"));
}

void DownloadPanel::showStatus()
{
    if (!m_controller)
        return;
    // The four values are read together whichever of the two signals arrived, so the texts and the
    // bar belong to the same moment.
    m_status->setText(m_controller->statusText());
    m_speed->setText(m_controller->speedText());
    m_caption->setText(m_controller->captionText());
    m_progress->setValue(qRound(m_controller->progress() * 1000));
}

void DownloadPanel::paintEvent(QPaintEvent*)
{
    // A plain child widget paints no background of its own, so without this fill whatever lies
    // behind the panel would show between its parts.
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
}
