/*
 * Shows a content widget in a modal, frameless dialog between a coloured title bar and a row of
 * buttons. showBottomSheetPanel chooses the parent, opens the panel and centres it. An action
 * button runs the callbacks in the options and closes the panel only if they answer true, while
 * the close button closes it in any case. Both ways end in finishWith, which reports "ok" or
 * "cancel". The panel deletes itself on closing, so a pointer to it must not be kept past that.
 */
#include "app/shell/widgets/bottom_sheet_panel.h"

#include "app/shell/core/theme_colors.h"
#include "app/shell/widgets/text_styles.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {
// A QPointer, so it turns null when the root is destroyed and appRootWidget falls back to the
// active window.
QPointer<QWidget> g_appRoot;
}

void setAppRootWidget(QWidget* root)
{
    g_appRoot = root;
}

// Can be null when no root is set and no window is active.
QWidget* appRootWidget()
{
    if (g_appRoot)
        return g_appRoot;
    return QApplication::activeWindow();
}

namespace {
QString barButtonStyle()
{
    return QStringLiteral("QPushButton { color: white; background: transparent; border: none; padding: 4px;"
                          " font-size: 16px; min-width: 0; } QPushButton:hover { background: rgba(255,255,255,30); }"
                          " QPushButton:disabled { color: rgba(255,255,255,120); }");
}

QWidget* coloredBar(QWidget* parent)
{
    auto* bar = new QWidget(parent);
    bar->setFixedHeight(40);
    bar->setAutoFillBackground(true);
    QPalette p = bar->palette();
    p.setColor(QPalette::Window, themePrimaryColor());
    bar->setPalette(p);
    return bar;
}
} // namespace

BottomSheetPanel::BottomSheetPanel(QWidget* content, const QString& title, BottomSheetOptions options,
                                   QWidget* parent)
    : QDialog(parent), m_content(content), m_options(std::move(options))
{
    setObjectName(QStringLiteral("BottomSheetPanel"));
    setModal(true);
    setWindowFlag(Qt::FramelessWindowHint);
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* titleBar = coloredBar(this);
    auto* titleLayout = new QHBoxLayout(titleBar);
    titleLayout->setContentsMargins(8, 0, 8, 0);
    auto* titleLabel = new QLabel(title, titleBar);
    titleLabel->setObjectName(QStringLiteral("sheetTitle"));
    titleLabel->setAlignment(Qt::AlignCenter);
    titleLabel->setFont(TextStyles::font(16));
    titleLabel->setStyleSheet(QStringLiteral("color: white;"));
    titleLayout->addWidget(titleLabel);
    layout->addWidget(titleBar);

    auto* contentBox = new QWidget(this);
    auto* contentLayout = new QVBoxLayout(contentBox);
    contentLayout->setContentsMargins(5, 5, 5, 5);
    if (content) {
        // The panel takes over the content, which is destroyed together with it.
        content->setParent(contentBox);
        contentLayout->addWidget(content);
    }
    layout->addWidget(contentBox, 1);

    auto* buttonBar = coloredBar(this);
    auto* buttons = new QHBoxLayout(buttonBar);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(0);
    // The position in actionLabels is the index the callbacks receive. Equal stretch gives these
    // buttons and the close button the same share of the bar.
    for (int i = 0; i < m_options.actionLabels.size(); ++i) {
        auto* button = new QPushButton(m_options.actionLabels.at(i), buttonBar);
        button->setObjectName(QStringLiteral("sheetAction%1").arg(i));
        button->setStyleSheet(barButtonStyle());
        button->setFont(TextStyles::font(16));
        connect(button, &QPushButton::clicked, this, [this, i]() { pressAction(i); });
        buttons->addWidget(button, 1);
    }
    auto* close = new QPushButton(m_options.closeText, buttonBar);
    close->setObjectName(QStringLiteral("sheetClose"));
    close->setStyleSheet(barButtonStyle());
    close->setFont(TextStyles::font(16));
    connect(close, &QPushButton::clicked, this, &BottomSheetPanel::pressClose);
    buttons->addWidget(close, 1);
    layout->addWidget(buttonBar);

    setFixedWidth(m_options.width);
    if (m_options.contentHeight) {
        const QScreen* screen = parent ? parent->screen() : QApplication::primaryScreen();
        const int screenHeight = screen ? screen->availableGeometry().height() : 800;
        // The 90 covers the two bars of 40 and the content margins of 5 above and below. A content
        // height of 300 gives 390; on a screen with 768 available, 700 gives 790 and is cut to
        // 748.
        const int wanted = *m_options.contentHeight + 90;
        setFixedHeight(qMin(wanted, screenHeight - 20));
    }
}

void BottomSheetPanel::pressClose()
{
    // The callback runs while the panel is still open, before the result is reported.
    if (m_options.onClose)
        m_options.onClose();
    finishWith(QStringLiteral("cancel"));
}

void BottomSheetPanel::pressAction(int index)
{
    // While an asynchronous action is pending, further action presses are dropped; the close
    // button still works.
    if (m_busy)
        return;
    runAction(index);
}

QCoro::Task<> BottomSheetPanel::runAction(int index)
{
    // The panel can be closed and destroyed during the co_await, so self is checked before a
    // member is touched again.
    QPointer<BottomSheetPanel> self(this);
    std::optional<bool> answer;
    // The synchronous callback goes first, and the asynchronous one is asked only if it gave no
    // answer. True closes the panel with "ok"; false, or no answer from either, leaves it open.
    if (m_options.onAction)
        answer = m_options.onAction(index);
    if (!answer && m_options.onActionAsync) {
        m_busy = true;
        const bool result = co_await m_options.onActionAsync(index);
        if (!self)
            co_return;
        m_busy = false;
        answer = result;
    }
    if (answer && *answer)
        finishWith(QStringLiteral("ok"));
}

void BottomSheetPanel::finishWith(const QString& result)
{
    m_resultText = result;
    // Sent before accept or reject, so receivers run with the result text set and the dialog not
    // yet closed.
    Q_EMIT closedWith(result);
    if (result == QLatin1String("ok"))
        accept();
    else
        reject();
}

BottomSheetPanel* showBottomSheetPanel(QWidget* content, const QString& title, BottomSheetOptions options)
{
    // The context is read here because options is moved into the panel on the next line.
    QWidget* parent = options.context ? options.context->window() : appRootWidget();
    auto* panel = new BottomSheetPanel(content, title, std::move(options), parent ? parent->window() : nullptr);
    // open returns at once, so the caller gets the panel while it is showing and can connect to
    // closedWith.
    panel->open();
    if (parent) {
        const QRect area = parent->window()->geometry();
        panel->adjustSize();
        // Centres the panel on the parent window: a centre of (600, 400) and a panel of 400 by 300
        // give the corner (400, 250). adjustSize comes first because the offset needs the final
        // size.
        panel->move(area.center() - QPoint(panel->width() / 2, panel->height() / 2));
    }
    return panel;
}
