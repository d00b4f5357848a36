/*
 * Builds the modal panel, sizes it to the view it covers and turns button presses into one final
 * result. An action press goes through runAction, which asks the caller's callbacks and may end in
 * finishWith with "ok"; closing goes through reject with "cancel". Both set m_finished and
 * m_resultText before they emit closedWith and then take down the layer, so answer can serve
 * callers that ask before or after the end. m_busy blocks further actions while an asynchronous
 * one is pending, though closing stays possible.
 */
#include "app/widgets/bottom_sheet_panel.h"

#include "app/core/logger.h"
#include "app/core/theme_colors.h"
#include "app/widgets/text_styles.h"

#include <QCoro/QCoroSignal>

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

// Falls back step by step: the window's height, then the screen's available height while the
// window has none yet, then 800 when there is no screen either.
int appViewHeight(const QWidget* context)
{
    const QWidget* view = context ? context->window() : appRootWidget();
    if (view)
        view = view->window();
    if (view && view->height() > 0)
        return view->height();
    const QScreen* screen = view ? view->screen() : QApplication::primaryScreen();
    return screen ? screen->availableGeometry().height() : 800;
}

namespace {
QWidget* coloredBar(QWidget* parent)
{
    auto* bar = new QWidget(parent);
    bar->setFixedHeight(BottomSheetPanel::kBarHeight);
    // A plain child widget does not fill its own background, so without this the palette colour
    // set below would not show.
    bar->setAutoFillBackground(true);
    QPalette p = bar->palette();
    p.setColor(QPalette::Window, themePrimaryColor());
    bar->setPalette(p);
    return bar;
}
} // namespace

BottomSheetPanel::BottomSheetPanel(QWidget* content, const QString& title, BottomSheetOptions options,
                                   QWidget* parent)
    : QWidget(parent), m_content(content), m_options(std::move(options))
{
    setObjectName(QStringLiteral("BottomSheetPanel"));
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* titleBar = coloredBar(this);
    auto* titleLayout = new QHBoxLayout(titleBar);
    titleLayout->setContentsMargins(8, 0, 8, 0);
    auto* titleLabel = new QLabel(title, titleBar);
    titleLabel->setObjectName(QStringLiteral("sheetTitle"));
    titleLabel->setAlignment(Qt::AlignCenter);
    TextStyles::white16.applyTo(titleLabel);
    titleLayout->addWidget(titleLabel);
    layout->addWidget(titleBar);

    auto* contentBox = new QWidget(this);
    auto* contentLayout = new QVBoxLayout(contentBox);
    contentLayout->setContentsMargins(5, 5, 5, 5);
    if (content) {
        // The content now belongs to the panel's widget tree; m_content stays a plain pointer, so
        // the caller must not delete the content while the panel lives.
        content->setParent(contentBox);
        contentLayout->addWidget(content);
    }
    layout->addWidget(contentBox, 1);

    auto* buttonBar = coloredBar(this);
    auto* buttons = new QHBoxLayout(buttonBar);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(0);
    for (int i = 0; i < m_options.actionLabels.size(); ++i) {
        auto* button = new QPushButton(m_options.actionLabels.at(i), buttonBar);
        button->setObjectName(QStringLiteral("sheetAction%1").arg(i));
        TextStyles::applyBarButtonStyle(button);
        connect(button, &QPushButton::clicked, this, [this, i]() { pressAction(i); });
        buttons->addWidget(button, 1);
    }
    auto* close = new QPushButton(m_options.closeText, buttonBar);
    close->setObjectName(QStringLiteral("sheetClose"));
    TextStyles::applyBarButtonStyle(close);
    connect(close, &QPushButton::clicked, this, &BottomSheetPanel::pressClose);
    buttons->addWidget(close, 1);
    layout->addWidget(buttonBar);

    setFixedWidth(m_options.width);
    fitToViewHeight(appViewHeight(m_options.context ? m_options.context : parent));
}

void BottomSheetPanel::fitToViewHeight(int viewHeight)
{
    if (!m_options.contentHeight)
        return;
    // With a content height of 300 the panel wants 300 + 90 = 390. A view of 600 caps it at 580,
    // so it gets 390; a view of 400 caps it at 380 and leaves the content 380 - 90 = 290.
    const int wanted = *m_options.contentHeight + kChromeHeight;
    const int cap = viewHeight - 20;
    // Under the cap the content gets exactly its height; at the cap it fills what the bars leave.
    setFixedHeight(qMin(wanted, cap));
    if (m_content) {
        if (wanted <= cap)
            m_content->setFixedHeight(*m_options.contentHeight);
        else
            m_content->setFixedHeight(qMax(0, cap - kChromeHeight));
    }
}

void BottomSheetPanel::pressClose()
{
    reject();
}

QCoro::Task<QString> BottomSheetPanel::answer()
{
    // closedWith is emitted once, so waiting for it after the end would not finish; the stored
    // result answers instead.
    if (m_finished)
        co_return QString(m_resultText);
    const QString result = co_await qCoro(this, &BottomSheetPanel::closedWith);
    co_return result;
}

void BottomSheetPanel::closeLayer()
{
    if (auto* layer = SheetOverlay::of(this)) {
        layer->finish();
    } else {
        // Without a layer the panel removes itself; deleteLater lets a running click handler
        // return first.
        hide();
        deleteLater();
    }
}

void BottomSheetPanel::reject()
{
    if (!m_finished) {
        // Set before onClose runs, so a callback that closes the panel again does not run a second
        // time.
        m_finished = true;
        if (m_options.onClose) {
            try {
                m_options.onClose();
            } catch (const std::exception& e) {
                logError(QStringLiteral("BottomSheetPanel"), QString::fromUtf8(e.what()));
            }
        }
        m_resultText = QStringLiteral("cancel");
        Q_EMIT closedWith(m_resultText);
    }
    closeLayer();
}

void BottomSheetPanel::pressAction(int index)
{
    if (m_busy || m_finished)
        return;
    runAction(index, true);
}

void BottomSheetPanel::runActionKeepingOpen(int index)
{
    if (m_busy || m_finished)
        return;
    runAction(index, false);
}

QCoro::Task<> BottomSheetPanel::runAction(int index, bool mayClose)
{
    QPointer<BottomSheetPanel> self(this);
    std::optional<bool> answer;
    // A callback that throws leaves the panel open, and its buttons working.
    try {
        if (m_options.onAction)
            answer = m_options.onAction(index);
        // A false from onAction is still an answer, so the asynchronous callback is asked only on
        // nullopt. When neither gives an answer the panel stays open.
        if (!answer && m_options.onActionAsync) {
            m_busy = true;
            const bool result = co_await m_options.onActionAsync(index);
            // The panel may have been destroyed during the wait, so no member may be touched
            // before this check.
            if (!self)
                co_return;
            m_busy = false;
            answer = result;
        }
    } catch (const std::exception& e) {
        logError(QStringLiteral("BottomSheetPanel"), QString::fromUtf8(e.what()));
        if (self)
            m_busy = false;
        co_return;
    }
    // The user may have closed the panel while the answer was awaited.
    if (mayClose && answer && *answer && !m_finished)
        finishWith(QStringLiteral("ok"));
}

void BottomSheetPanel::finishWith(const QString& result)
{
    // Unlike reject, this path does not run onClose.
    m_finished = true;
    m_resultText = result;
    Q_EMIT closedWith(result);
    closeLayer();
}

BottomSheetPanel* showBottomSheetPanel(QWidget* content, const QString& title, BottomSheetOptions options)
{
    QWidget* host = SheetOverlay::hostFor(options.context);
    // Copied now because options is moved into the panel on the next line.
    QWidget* context = options.context;
    auto* panel = new BottomSheetPanel(content, title, std::move(options), host);
    QPointer<BottomSheetPanel> guard(panel);
    auto* layer =
        SheetOverlay::open(panel, SheetOverlay::Placement::centre, context ? context : host, [guard]() {
            if (guard)
                guard->pressClose();
        });
    if (layer) {
        QObject::connect(layer, &SheetOverlay::areaChanged, panel, [guard](const QSize& area) {
            if (guard)
                guard->fitToViewHeight(area.height());
        });
        // The constructor sized the panel by the window; the layer's own height replaces that, and
        // areaChanged keeps it current.
        panel->fitToViewHeight(layer->height());
    }
    return guard;
}
