/*
 * Builds the widgets the upload pages share, and the percentage badge that floats over a page. The
 * bar, column and row builders name their widget and write a style sheet against that name, so the
 * background stays on that widget and does not reach its children. headerBar is themeBar with a
 * row of controls laid into it. The badge follows two signals of its controller and the resize
 * events of its page, and sits in no layout.
 */
#include "app/transfer/ui/upload_page_parts.h"

#include "app/core/theme_colors.h"
#include "app/library/model/song.h"
#include "app/transfer/uploading_controller.h"
#include "app/widgets/app_icons.h"
#include "app/widgets/page_controls.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QToolButton>
#include <QWidget>

namespace UploadPageParts {
namespace {
constexpr int kInfoIcon = 0xE88E; // info
} // namespace

QWidget* themeBar(const QString& name, QWidget* parent)
{
    auto* bar = new QWidget(parent);
    bar->setObjectName(name);
    bar->setFixedHeight(kBarHeight);
    bar->setAttribute(Qt::WA_StyledBackground);
    // The name is also the selector, so it has to be a plain identifier: a space or a dot in it
    // would change what the rule matches.
    bar->setStyleSheet(
        QStringLiteral("#%1 { background-color: %2; color: white; } #%1 QPushButton { color: white; "
                       "border: 1px solid white; border-radius: 4px; }")
            .arg(name, themePrimaryColor().name()));
    return bar;
}

QWidget* headerBar(const QString& name, std::function<void()> openSideMenu, QWidget* middle, QWidget* parent)
{
    QWidget* bar = themeBar(name, parent);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 0, 4, 0);
    row->addWidget(buildSideMenuButton(std::move(openSideMenu), bar));
    // The two equal stretches share the spare width, which puts the middle widget halfway between
    // the outer buttons.
    row->addStretch(1);
    row->addWidget(middle);
    row->addStretch(1);
    row->addWidget(backToMainAction(bar));
    return bar;
}

QWidget* listColumn(const QString& name, int width, QWidget* parent)
{
    auto* column = new QWidget(parent);
    column->setObjectName(name);
    column->setAttribute(Qt::WA_StyledBackground);
    column->setStyleSheet(QStringLiteral("#%1 { background: white; }").arg(name));
    column->setFixedWidth(width);
    return column;
}

QLabel* infoMark(const QString& tip, QWidget* parent)
{
    auto* mark = new QLabel(parent);
    mark->setPixmap(AppIcons::icon(kInfoIcon, 24, Qt::white).pixmap(24, 24));
    mark->setToolTip(tip);
    return mark;
}

void styleRow(QWidget* row, const QString& name, bool selected)
{
    row->setObjectName(name);
    row->setAttribute(Qt::WA_StyledBackground);
    // An unselected row keeps whatever style sheet it had: a colour is set here but not cleared.
    if (selected)
        row->setStyleSheet(
            QStringLiteral("#%1 { background: %2; }").arg(name, themePrimaryColor().lighter(185).name()));
}

QString scoreTitle(const Song& score)
{
    return (score.isAddendum ? QStringLiteral("附") : QString()) + QString::number(score.no) +
           score.multiTag + QLatin1Char(' ') + score.name;
}
} // namespace UploadPageParts

UploadProgressBadge::UploadProgressBadge(UploadingController* controller, const QString& name, QWidget* page)
    : QLabel(page), m_controller(controller)
{
    setObjectName(name);
    setAlignment(Qt::AlignCenter);
    setFixedSize(kSize, kSize);
    // Half of 90 is a radius of 45 px, which turns the square label into a circle.
    setStyleSheet(QStringLiteral("QLabel { background: %1; color: white; font-weight: bold; "
                                 "font-size: 22px; border-radius: %2px; }")
                      .arg(themePrimaryColor().name())
                      .arg(kSize / 2));
    hide();
    page->installEventFilter(this);
    connect(controller, &UploadingController::uploadingChanged, this, &UploadProgressBadge::refresh);
    connect(controller, &UploadingController::uploadPercentChanged, this, &UploadProgressBadge::refresh);
}

bool UploadProgressBadge::eventFilter(QObject* watched, QEvent* event)
{
    // The page is the parent, so this picks out its resizes alone; the event is passed on and the
    // page still handles it.
    if (watched == parent() && event->type() == QEvent::Resize)
        place();
    return QLabel::eventFilter(watched, event);
}

void UploadProgressBadge::refresh()
{
    // Both signals land here and both values are read again, so the order in which they arrive
    // doesn't matter.
    setText(QString::number(m_controller->uploadPercent()) + QLatin1Char('%'));
    setVisible(m_controller->uploading());
    place();
}

void UploadProgressBadge::place()
{
    const QWidget* page = parentWidget();
    // On a page of 900 by 600 the badge goes to (405, 255).
    move((page->width() - kSize) / 2, (page->height() - kSize) / 2);
    raise();
}
