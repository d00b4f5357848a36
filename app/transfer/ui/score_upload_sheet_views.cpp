/*
 * Builds the sheets of a score upload and passes what the user enters or presses to a controller
 * or a save callback. Handlers that need the controller hold it through a QPointer, so a sheet may
 * outlive it and its buttons then send nothing. Chips under a line field write words into that
 * field, while the two images of the compare sheet are decoded on worker threads and scrolled
 * together. Only the compare sheet is remembered after it opens, because it can be closed from
 * outside and is replaced when another one is shown.
 */
#include "app/transfer/ui/score_upload_sheet_views.h"

#include "app/core/preference_keys.h"
#include "app/core/theme_colors.h"
#include "app/core/toast_util.h"
#include "app/transfer/score_upload_controller.h"
#include "app/widgets/bottom_sheet_panel.h"
#include "app/widgets/busy_spinner.h"
#include "app/widgets/sheet_overlay.h"

#include <QCheckBox>
#include <QFutureWatcher>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QtConcurrent>
#include <memory>

namespace {
constexpr int kChipsPerRow = 4;
constexpr int kCompareBarHeight = 46;
// Used twice for the compare sheet: taken off the host width when sizing the images, and, less 10,
// as the width of each button.
constexpr int kButtonColumnWidth = 100;

// Makes a grid of buttons that write their word into the field. With append false a click replaces
// the whole text; with append true it adds the word after a space, so "a" becomes "a b". Appending
// doesn't look for duplicates: a second click on the same chip adds the word again.
QWidget* wordChips(const QStringList& words, QLineEdit* field, bool append, QWidget* parent)
{
    auto* chips = new QWidget(parent);
    auto* grid = new QGridLayout(chips);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(4);
    int index = 0;
    for (const QString& word : words) {
        // A doubled or trailing ';' in the stored list splits into an empty part. Since index
        // advances only for chips really placed, skipping one leaves no hole in the grid.
        if (word.isEmpty())
            continue;
        auto* chip = new QPushButton(word, chips);
        chip->setCursor(Qt::PointingHandCursor);
        chip->setStyleSheet(
            QStringLiteral("QPushButton { border: 1px solid %1; border-radius: 10px; padding: 2px 8px; "
                           "color: %1; background: white; }")
                .arg(themePrimaryColor().name()));
        QObject::connect(chip, &QPushButton::clicked, field, [field, word, append]() {
            if (!append || field->text().isEmpty())
                field->setText(word);
            else
                field->setText(field->text() + QLatin1Char(' ') + word);
        });
        // With four chips to a row, index 5 lands in row 1, column 1.
        grid->addWidget(chip, index / kChipsPerRow, index % kChipsPerRow);
        ++index;
    }
    return chips;
}

// Adds a caption and an edit field as one row to the layout. The fixed caption width lines the
// fields up under each other, and the caption doubles as the field's object name, so changing the
// text also changes the name it can be found by.
QLineEdit* labelledField(const QString& label, const QString& text, QWidget* parent, QVBoxLayout* layout)
{
    auto* row = new QHBoxLayout();
    auto* name = new QLabel(label, parent);
    name->setFixedWidth(64);
    auto* field = new QLineEdit(text, parent);
    field->setObjectName(label);
    row->addWidget(name);
    row->addWidget(field, 1);
    layout->addLayout(row);
    return field;
}

// A scroll view of one image, decoded and scaled off the UI thread.
QScrollArea* imageColumn(const QString& path, int width, QWidget* parent)
{
    auto* area = new QScrollArea(parent);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The label keeps the size it is given, so the finished handler has to resize it once the
    // image is there; otherwise it would stay as large as the waiting text.
    area->setWidgetResizable(false);
    auto* label = new QLabel(area);
    label->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    label->setText(QStringLiteral("正在读取..."));
    area->setWidget(label);
    // The watcher belongs to the label, so closing the sheet during decoding drops the result
    // without touching dead widgets. The worker itself may run on, which is harmless to the
    // widgets as it captures only copies of the path and width.
    auto* watcher = new QFutureWatcher<QImage>(label);
    QObject::connect(watcher, &QFutureWatcher<QImage>::finished, label, [watcher, label, width]() {
        const QImage image = watcher->result();
        if (image.isNull()) {
            label->setText(QStringLiteral("无法显示"));
            return;
        }
        label->setPixmap(QPixmap::fromImage(image));
        label->resize(width, image.height());
    });
    watcher->setFuture(QtConcurrent::run([path, width]() {
        QImageReader reader(path);
        const QSize size = reader.size();
        // Only images wider than the column are shrunk, in proportion: 2000 x 3000 at width 426
        // becomes 426 x 639. The minimum of 1 keeps a very flat image from getting height 0. If
        // the reader can't tell the size beforehand, the image is read unscaled.
        if (size.isValid() && size.width() > width)
            reader.setScaledSize(QSize(width, qMax(1, size.height() * width / size.width())));
        return reader.read();
    }));
    return area;
}
} // namespace

void ScoreUploadSheetViews::showScoreInfoSheet(ScoreUploadController* controller, ScoreInfoRequest request)
{
    auto* content = new QWidget();
    content->setObjectName(QStringLiteral("scoreInfoSheet"));
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(10, 6, 10, 6);
    // A negative number means the entry has no number row. The three widgets below then stay null,
    // and the same flag goes to confirmScoreInfo so that it can tell a missing row from an empty
    // field.
    const bool numberRow = request.no >= 0;
    QLineEdit* number = nullptr;
    QLineEdit* letters = nullptr;
    QCheckBox* addendum = nullptr;
    if (numberRow) {
        auto* row = new QHBoxLayout();
        row->addWidget(new QLabel(QStringLiteral("编号"), content));
        number = new QLineEdit(QString::number(request.no), content);
        number->setObjectName(QStringLiteral("编号"));
        row->addWidget(number, 1);
        row->addWidget(new QLabel(QStringLiteral("辅助编码"), content));
        letters = new QLineEdit(request.multiTag, content);
        letters->setObjectName(QStringLiteral("辅助编码"));
        row->addWidget(letters, 1);
        addendum = new QCheckBox(QStringLiteral("附录"), content);
        addendum->setChecked(request.isAddendum);
        row->addWidget(addendum);
        layout->addLayout(row);
        auto* hint = new QLabel(
            QStringLiteral("同一编号有不同谱，可以用辅助编码区分(字母a到f或者互相组合)。"), content);
        hint->setWordWrap(true);
        hint->setStyleSheet(QStringLiteral("color: #666;"));
        layout->addWidget(hint);
    }
    QLineEdit* title = labelledField(QStringLiteral("歌名"), request.title, content, layout);
    QLineEdit* category = labelledField(QStringLiteral("分类"), request.category, content, layout);
    // A song has one category, so a chip replaces the text; the remark chips further down collect
    // several words.
    layout->addWidget(
        wordChips(PrefKeys::SongCategories.get().split(QLatin1Char(';')), category, false, content));
    QLineEdit* remark = labelledField(QStringLiteral("标签"), request.remark, content, layout);
    layout->addWidget(wordChips(PrefKeys::SongRemarks.get().split(QLatin1Char(';')), remark, true, content));

    QPointer<ScoreUploadController> page(controller);
    BottomSheetOptions options;
    options.width = 460;
    options.actionLabels = {QStringLiteral("确定")};
    // The edit fields are captured as bare pointers owned by content, so this action must run only
    // while content exists. Only the controller is checked, and without it the action returns true
    // with nothing confirmed.
    options.onAction = [page, request, numberRow, number, letters, addendum, title, category,
                        remark](int) -> std::optional<bool> {
        if (!page)
            return true;
        ScoreInfoFields fields;
        fields.numberText = number ? number->text() : QString();
        fields.multiTag = letters ? letters->text() : QString();
        fields.isAddendum = addendum && addendum->isChecked();
        fields.title = title->text();
        fields.category = category->text();
        fields.remark = remark->text();
        // An error returned here is shown as a toast and the action answers false; the fields keep
        // what was typed.
        const auto error = page->confirmScoreInfo(request, fields, numberRow);
        if (error) {
            showToast(*error);
            return false;
        }
        return true;
    };
    showBottomSheetPanel(content, QStringLiteral("歌谱信息"), std::move(options));
}

// Shows the picked image on the left and the new one on the right, with the buttons and upload
// progress between them. The send buttons don't finish the sheet, so the progress stays in view
// during the upload; it ends through the cancel button or closeCompareSheet.
void ScoreUploadSheetViews::showResizeCompareSheet(ScoreUploadController* controller, CompareRequest request)
{
    closeCompareSheet();
    auto* sheet = new QWidget();
    sheet->setObjectName(QStringLiteral("resizeCompareSheet"));
    sheet->setAttribute(Qt::WA_StyledBackground);
    sheet->setStyleSheet(QStringLiteral("#resizeCompareSheet { background: white; }"));
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new QWidget(sheet);
    bar->setObjectName(QStringLiteral("compareBar"));
    bar->setFixedHeight(kCompareBarHeight);
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(QStringLiteral("#compareBar { background: %1; } QLabel { color: white; }")
                           .arg(themePrimaryColor().name()));
    auto* barRow = new QHBoxLayout(bar);
    barRow->addStretch(1);
    barRow->addWidget(new QLabel(request.pickedText, bar));
    barRow->addSpacing(100);
    barRow->addWidget(new QLabel(request.newText, bar));
    barRow->addStretch(1);
    layout->addWidget(bar);

    const QWidget* host = SheetOverlay::hostFor(appRootWidget());
    const int hostWidth = host ? host->width() : 1000;
    // Each image gets half of what the button column leaves, less 24, and at least 120. A host
    // 1000 wide gives (1000 - 100) / 2 - 24 = 426. The width is worked out once, when the sheet
    // opens.
    const int imageWidth = qMax(120, (hostWidth - kButtonColumnWidth) / 2 - 24);
    auto* body = new QHBoxLayout();
    body->setSpacing(4);
    QScrollArea* picked = imageColumn(request.pickedFile, imageWidth, sheet);
    QScrollArea* fresh = imageColumn(request.newFile, imageWidth, sheet);
    auto* buttons = new QVBoxLayout();
    buttons->setAlignment(Qt::AlignTop);
    QPointer<ScoreUploadController> page(controller);
    auto addButton = [&](const QString& text) {
        auto* button = new QPushButton(text, sheet);
        button->setObjectName(text);
        button->setFixedWidth(kButtonColumnWidth - 10);
        buttons->addWidget(button);
        return button;
    };
    QPushButton* original = request.offerOriginal ? addButton(QStringLiteral("上传原图")) : nullptr;
    QPushButton* sendNew = addButton(QStringLiteral("上传新图"));
    QPushButton* cancel = addButton(QStringLiteral("取消上传"));
    auto* spinner = new BusySpinner(controller, "uploading", sheet);
    buttons->addWidget(spinner, 0, Qt::AlignHCenter);
    auto* percent = new QLabel(sheet);
    percent->setAlignment(Qt::AlignCenter);
    percent->setStyleSheet(QStringLiteral("font-weight: bold; color: %1;").arg(themePrimaryColor().name()));
    buttons->addWidget(percent);
    auto showPercent = [percent, page]() {
        if (!page)
            return;
        percent->setText(QString::number(page->uploadPercent()) + QLatin1Char('%'));
        percent->setVisible(page->uploading());
    };
    // The first call sets the state at opening, as the signals report only later changes.
    showPercent();
    QObject::connect(controller, &ScoreUploadController::uploadingChanged, percent, showPercent);
    QObject::connect(controller, &ScoreUploadController::uploadPercentChanged, percent, showPercent);
    body->addWidget(picked, 1);
    body->addLayout(buttons);
    body->addWidget(fresh, 1);
    layout->addLayout(body, 1);

    // Each side follows the other; the guard keeps the jump from echoing back.
    auto guard = std::make_shared<bool>(false);
    // Both directions must share the one guard, since the echo arrives in the handler of the
    // opposite link.
    auto link = [guard](QScrollArea* from, QScrollArea* to) {
        QObject::connect(from->verticalScrollBar(), &QScrollBar::valueChanged, to, [guard, to](int value) {
            if (*guard)
                return;
            *guard = true;
            // The target clamps the value to its own range. If one side moves to 500 and the other
            // ends at 350, an unguarded echo would pull the first back to 350, and the longer
            // image could never be scrolled to its end.
            to->verticalScrollBar()->setValue(value);
            *guard = false;
        });
    };
    link(picked, fresh);
    link(fresh, picked);

    if (original) {
        QObject::connect(original, &QPushButton::clicked, sheet, [page, request]() {
            if (page)
                page->sendScoreImage(request.uploadHost, request.pickedFile, request.entry, true);
        });
    }
    QObject::connect(sendNew, &QPushButton::clicked, sheet, [page, request]() {
        if (page)
            page->sendScoreImage(request.uploadHost, request.newFile, request.entry, true);
    });
    SheetOverlay* overlay = SheetOverlay::open(sheet, SheetOverlay::Placement::fill);
    m_compare = overlay;
    QObject::connect(cancel, &QPushButton::clicked, overlay, [overlay]() { overlay->finish(); });
    // The controller hears of the closing from the overlay's finished signal, not from the cancel
    // button, so the report doesn't depend on what finished the sheet.
    QObject::connect(overlay, &SheetOverlay::finished, [page, request]() {
        if (page)
            page->compareSheetClosed(request);
    });
}

// Can be called with no sheet open: the QPointer is null before the first sheet and after the
// overlay is deleted. Clearing it keeps a second call from finishing the same overlay again.
void ScoreUploadSheetViews::closeCompareSheet()
{
    if (m_compare)
        m_compare->finish();
    m_compare.clear();
}

// Edits the category text as a whole and hands it to onSave, whose result becomes the result of
// the action. Without a callback the action reports true and saves nothing.
void ScoreUploadSheetViews::showCategorySheet(const QString& text,
                                              std::function<QCoro::Task<bool>(QString)> onSave)
{
    auto* content = new QWidget();
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(10, 6, 10, 6);
    auto* hint =
        new QLabel(QStringLiteral("格式如：分类目录|尊崇赞颂,救主耶稣,团契相交\n多个大类用分号隔开，如：甲 "
                                  "福音的号筒|救主耶稣,追求永福;乙 赞美的话|神的话,神的义"),
                   content);
    hint->setWordWrap(true);
    layout->addWidget(hint);
    auto* field = new QPlainTextEdit(text, content);
    field->setObjectName(QStringLiteral("categoryText"));
    field->setMinimumHeight(180);
    // No line limit: a limit would drop the first lines of a longer text, and "修改" would then
    // save the cut text over the whole one.
    field->setStyleSheet(QStringLiteral("QPlainTextEdit { border: 1px solid #999; }"));
    layout->addWidget(field);
    BottomSheetOptions options;
    options.width = 460;
    options.actionLabels = {QStringLiteral("修改")};
    // The captures live in this function object, not in the coroutine's frame, so it must stay
    // alive until the task is done.
    options.onActionAsync = [field, onSave](int) -> QCoro::Task<bool> {
        // The text is read once, before the wait, so typing during a save doesn't change what is
        // being saved.
        const QString value = field->toPlainText();
        // No co_await inside a conditional expression: GCC 12 destroys its temporaries twice.
        if (!onSave)
            co_return true;
        co_return co_await onSave(value);
    };
    showBottomSheetPanel(content, QStringLiteral("修改分类"), std::move(options));
}
