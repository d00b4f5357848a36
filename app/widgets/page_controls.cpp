/*
 * Builds the icon buttons of page bars on one helper, iconButton, and adds small helpers for back
 * taps and text fields. Each builder sets an object name and connects clicked with the button
 * itself as context, so the connection ends with the button.
 */
#include "app/widgets/page_controls.h"

#include "app/core/main_view_return.h"
#include "app/core/registry.h"
#include "app/widgets/app_icons.h"
#include "app/widgets/text_styles.h"

#include <QLineEdit>
#include <QToolButton>

namespace {
QToolButton* iconButton(int codePoint, const QString& tooltip, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    // One constant sizes both the glyph and the button's icon area, so the two stay in step when
    // it changes.
    button->setIcon(AppIcons::icon(codePoint, PageControls::kIconSize, QColor::fromRgba(TextStyles::kWhite)));
    button->setIconSize(QSize(PageControls::kIconSize, PageControls::kIconSize));
    button->setToolTip(tooltip);
    button->setAutoRaise(true);
    button->setStyleSheet(TextStyles::barButtonStyleSheet());
    button->setCursor(Qt::PointingHandCursor);
    return button;
}
} // namespace

QToolButton* buildSideMenuButton(std::function<void()> onOpen, QWidget* parent)
{
    auto* button = iconButton(AppIcons::kMenu, QStringLiteral("侧边菜单"), parent);
    button->setObjectName(QStringLiteral("sideMenuButton"));
    QObject::connect(button, &QToolButton::clicked, button, [onOpen]() {
        if (onOpen)
            onOpen();
    });
    return button;
}

QToolButton* buildBackButton(std::function<void()> onBack, QWidget* parent)
{
    auto* button = iconButton(AppIcons::kArrowBack, QStringLiteral("返回"), parent);
    button->setObjectName(QStringLiteral("backButton"));
    QObject::connect(button, &QToolButton::clicked, button, [onBack]() { onBackTap(onBack); });
    return button;
}

QToolButton* backToMainAction(QWidget* parent)
{
    auto* button = iconButton(AppIcons::kHome, QStringLiteral("返回主界面"), parent);
    button->setObjectName(QStringLiteral("backToMainAction"));
    // Asked once, while the button is built: MainViewReturn has to be served before then for the
    // button to show.
    if (!Registry::isServed<MainViewReturn>())
        button->hide();
    QObject::connect(button, &QToolButton::clicked, button, []() { returnToMainView(); });
    return button;
}

void onBackTap(const std::function<void()>& onBack)
{
    // An empty std::function is a valid argument for a page with nothing to go back to; calling it
    // would throw.
    if (onBack)
        onBack();
}

void clearTextInput(QLineEdit* field)
{
    // A null field is accepted and nothing happens.
    if (!field)
        return;
    // setText ends an input-method composition in progress, so no half-typed syllable stays.
    field->setText(QString());
    field->setCursorPosition(0);
}
