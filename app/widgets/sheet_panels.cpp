/*
 * Builds the contents of four kinds of bottom sheet (a confirmation, an HTML message, a list to
 * pick from and a text field) and hands each to showBottomSheetPanel, keeping the resulting panel
 * in m_last. The two message sheets are capped at the view's height less 150: viewHeight gives the
 * first cap, and followViewHeight renews it from the overlay's areaChanged signal. It must
 * therefore run after the panel is shown, when there is a layer to find. The caller's callbacks
 * travel in BottomSheetOptions, except the picker's onSelect, which its rows call directly.
 */
#include "app/widgets/sheet_panels.h"

#include "app/platform/plugin_registrar.h"
#include "app/platform/url_launcher.h"

#include "app/widgets/app_icons.h"
#include "app/widgets/bottom_sheet_panel.h"
#include "app/widgets/page_controls.h"
#include "app/widgets/sheet_overlay.h"
#include "app/widgets/text_styles.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {
int viewHeight(QObject* context, QWidget* root)
{
    // A context that is null or not a widget gives null here, and the height is then taken from
    // the root.
    auto* widget = qobject_cast<QWidget*>(context);
    return appViewHeight(widget ? widget : root);
}

constexpr int kClearIconSize = 10;

BottomSheetOptions optionsOf(SheetRequest& request)
{
    BottomSheetOptions options;
    options.context = qobject_cast<QWidget*>(request.context);
    options.actionLabels = request.actionLabels;
    options.closeText = request.closeText;
    options.onClose = request.onClose;
    options.onActionAsync = request.onActionAsync;
    return options;
}

// A scrolling message keeps 150 below the height of the view it covers as that view resizes.
void followViewHeight(BottomSheetPanel* panel, QWidget* scrolling)
{
    auto* layer = panel ? SheetOverlay::of(panel) : nullptr;
    // Without a layer there is no resize signal to follow, and the content keeps the cap it was
    // built with.
    if (!layer)
        return;
    QPointer<QWidget> guard(scrolling);
    QObject::connect(layer, &SheetOverlay::areaChanged, scrolling, [guard](const QSize& area) {
        if (!guard)
            return;
        // For an area 500 high the cap is 350, and a minimum of 400 comes down to 350 with it,
        // because a minimum above the maximum would win. A later, taller area raises the cap but
        // not the minimum.
        guard->setMaximumHeight(area.height() - 150);
        guard->setMinimumHeight(qMin(guard->minimumHeight(), guard->maximumHeight()));
    });
}
} // namespace

// The root is also the QObject parent, so this object is deleted along with the view it falls back
// on.
SheetPanels::SheetPanels(QWidget* root) : QObject(root), m_root(root) {}

void SheetPanels::showConfirmSheet(const QString& message, SheetRequest request)
{
    auto* scroll = new QScrollArea();
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* label = new QLabel(message);
    label->setObjectName(QStringLiteral("sheetMessage"));
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    TextStyles::size14.applyTo(label);
    scroll->setWidget(label);
    const int cap = viewHeight(request.context, m_root) - 150;
    scroll->setMaximumHeight(cap);
    // The message shows whole while it fits; a word-wrapped label alone asks for a few lines.
    const int textWidth =
        BottomSheetPanel::kDefaultWidth - 10 - scroll->verticalScrollBar()->sizeHint().width();
    // Measured at the width left beside a scroll bar, so the estimate holds even when the bar
    // shows. With a cap of 450, a text 120 high gets a minimum of 120, while one 900 high gets 450
    // and scrolls.
    scroll->setMinimumHeight(qMin(label->heightForWidth(textWidth), cap));
    const QString title = request.title.isEmpty() ? QStringLiteral("提示") : request.title;
    QWidget* content = scroll;
    if (request.progress) {
        // The action's progress line stays under the message, out of its scrolling.
        content = new QWidget();
        auto* layout = new QVBoxLayout(content);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(6);
        layout->addWidget(scroll);
        auto* progress = new QLabel(request.progress->text());
        progress->setObjectName(QStringLiteral("sheetProgress"));
        progress->setWordWrap(true);
        progress->setTextFormat(Qt::PlainText);
        TextStyles::size14.applyTo(progress);
        // An empty progress line is hidden, so it takes neither a row nor the layout's spacing
        // until there is text.
        progress->setVisible(!progress->text().isEmpty());
        // The label is the connection's context, so updates end when it is deleted. Neither the
        // connection nor the panel's options hold request.progress, so whoever reports through it
        // has to keep it alive.
        QObject::connect(request.progress.get(), &SheetProgress::textChanged, progress,
                         [progress](const QString& text) {
                             progress->setText(text);
                             progress->setVisible(!text.isEmpty());
                         });
        layout->addWidget(progress);
    }
    m_last = showBottomSheetPanel(content, title, optionsOf(request));
    // Only the scroll area follows the view's height; a progress line adds its own height to the
    // sheet.
    followViewHeight(m_last, scroll);
}

void SheetPanels::showMessageSheet(const QString& html, SheetRequest request)
{
    auto* browser = new QTextBrowser();
    browser->setObjectName(QStringLiteral("sheetHtml"));
    // The text comes from the service: a link opens only as a web page, in the browser.
    browser->setOpenLinks(false);
    // With link opening off, the browser does not load the target itself but still emits
    // anchorClicked, so this handler decides what a click does.
    QObject::connect(browser, &QTextBrowser::anchorClicked, browser, [](const QUrl& url) {
        const QString scheme = url.scheme().toLower();
        // The host check also drops addresses with the right scheme but nowhere to go: "mailto:a"
        // fails on the scheme, "http:page" on the empty host.
        if ((scheme != QLatin1String("http") && scheme != QLatin1String("https")) || url.host().isEmpty())
            return;
        // Where no launcher is registered, the click does nothing.
        if (auto* launcher = platformService<UrlLauncher>())
            launcher->launch(url);
    });
    browser->setHtml(html);
    browser->setFrameShape(QFrame::NoFrame);
    browser->setMaximumHeight(viewHeight(request.context, m_root) - 150);
    m_last = showBottomSheetPanel(browser, request.title, optionsOf(request));
    followViewHeight(m_last, browser);
}

void SheetPanels::showListPickerSheet(const QStringList& items, const QString& title,
                                      std::function<void(int)> onSelect, QObject* context)
{
    auto* list = new QWidget();
    auto* layout = new QVBoxLayout(list);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* scroll = new QScrollArea();
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(list);
    BottomSheetOptions options;
    options.context = qobject_cast<QWidget*>(context);
    // Each row is 49 high with a line of 1 between rows: 4 rows need 4 * 49 + 3 = 199 of the 200
    // given, and the stretch at the end takes the spare 1.
    options.contentHeight = static_cast<int>(items.size()) * 50;
    // The rows are connected before the panel exists, so they share this pointer on the heap,
    // which is filled in once the panel is shown. It is freed when the panel is destroyed, or at
    // once if there is no panel.
    auto* panel = new QPointer<BottomSheetPanel>();
    for (int i = 0; i < items.size(); ++i) {
        auto* row = new QPushButton(items.at(i), list);
        row->setObjectName(QStringLiteral("pickerRow%1").arg(i));
        row->setFlat(true);
        row->setFixedHeight(49);
        TextStyles::size16.applyTo(row);
        layout->addWidget(row);
        // The last row gets no line below it.
        if (i + 1 < items.size()) {
            auto* line = new QFrame(list);
            line->setFixedHeight(1);
            line->setStyleSheet(QStringLiteral("background: #9E9E9E;"));
            layout->addWidget(line);
        }
        QObject::connect(row, &QPushButton::clicked, row, [onSelect, i, panel]() {
            if (onSelect)
                onSelect(i);
            if (*panel)
                (*panel)->pressClose();
        });
    }
    layout->addStretch(1);
    m_last = showBottomSheetPanel(scroll, title, options);
    *panel = m_last;
    if (m_last)
        QObject::connect(m_last, &QObject::destroyed, [panel]() { delete panel; });
    else
        delete panel;
}

void SheetPanels::showTextInputSheet(const QString& initialText, const QString& caption, const QString& title,
                                     std::function<QCoro::Task<bool>(QString)> onConfirm,
                                     std::function<void()> onCancel, bool obscureText, QObject* context)
{
    auto* field = new QLineEdit(initialText);
    field->setObjectName(QStringLiteral("sheetInput"));
    field->setPlaceholderText(caption);
    TextStyles::size14.applyTo(field);
    if (obscureText)
        field->setEchoMode(QLineEdit::Password);
    // A small clear icon at the end, present only while there is text to clear.
    const QIcon clearIcon =
        AppIcons::icon(AppIcons::kClear, kClearIconSize, field->palette().color(QPalette::Text));
    auto* clear = field->addAction(clearIcon, QLineEdit::TrailingPosition);
    clear->setObjectName(QStringLiteral("sheetInputClear"));
    // Set by hand because the text given to the constructor was there before the connection below,
    // so textChanged does not report it.
    clear->setVisible(!initialText.isEmpty());
    QObject::connect(field, &QLineEdit::textChanged, clear,
                     [clear](const QString& text) { clear->setVisible(!text.isEmpty()); });
    QObject::connect(clear, &QAction::triggered, field, [field]() { clearTextInput(field); });
    QPointer<QLineEdit> guard(field);
    BottomSheetOptions options;
    options.context = qobject_cast<QWidget*>(context);
    options.actionLabels = {QStringLiteral("确定")};
    options.onClose = std::move(onCancel);
    options.onActionAsync = [guard, onConfirm](int) -> QCoro::Task<bool> {
        // The action may run when the field is already gone. In that case, or without a callback,
        // it completes with true at once.
        if (!guard || !onConfirm)
            co_return true;
        // The text is copied before the wait, so typing while onConfirm runs does not change what
        // is being confirmed; its result becomes the action's result.
        const QString text = guard->text();
        co_return co_await onConfirm(text);
    };
    m_last = showBottomSheetPanel(field, title.isEmpty() ? QStringLiteral("请输入") : title, options);
    field->setFocus();
}
