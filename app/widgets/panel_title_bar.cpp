/*
 * Lays out a bar with the back arrow on the left and added buttons on the right, and fills it with
 * the controller's theme colour. The title is a child outside the layout, so placeTitle sets its
 * geometry by hand, after each resize and each layout request.
 */
#include "app/widgets/panel_title_bar.h"

#include "app/core/base_controller.h"
#include "app/widgets/page_controls.h"
#include "app/widgets/text_styles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QToolButton>

#include <algorithm>

PanelTitleBar::PanelTitleBar(const QString& title, std::function<void()> onBack, QWidget* parent)
    : QWidget(parent)
{
    setFixedHeight(46);
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(0, 0, 6, 0);
    m_back = buildBackButton(std::move(onBack), this);
    m_row->addWidget(m_back);
    m_row->addStretch(1);
    // The title is centred on the whole bar, not on the room the buttons leave, so it sits in the
    // same place on every page; it lies under the buttons and lets their clicks through.
    m_title = new QLabel(title, this);
    m_title->setFont(TextStyles::font(16));
    m_title->setStyleSheet(QStringLiteral("color: white;"));
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_title->lower();
}

void PanelTitleBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeTitle();
}

bool PanelTitleBar::event(QEvent* event)
{
    const bool done = QWidget::event(event);
    // Adding, hiding or resizing a button changes the free room without resizing the bar, and this
    // event tells of it.
    if (event->type() == QEvent::LayoutRequest)
        placeTitle();
    return done;
}

void PanelTitleBar::placeTitle()
{
    // Runs a pending layout now, as the button positions read below could otherwise be out of
    // date.
    m_row->activate();
    // QRect::right() is left + width - 1, hence the + 1.
    int left = m_back ? m_back->geometry().right() + 1 : 0;
    int right = 0;
    for (int i = 0; i < m_row->count(); ++i) {
        QWidget* widget = m_row->itemAt(i)->widget();
        // isHidden() is used because isVisible() is false for children of a bar not yet shown,
        // though they will take up room.
        if (widget && widget != m_back && !widget->isHidden())
            right = std::max(right, width() - widget->geometry().left());
    }
    // Reserving the wider side on both sides keeps the title centred: in a 400-wide bar with the
    // arrow ending at 40 and buttons starting at 310, side is 90 and the title gets 220.
    const int side = std::max(left, right);
    m_title->setGeometry(side, 0, std::max(0, width() - 2 * side), height());
}

void PanelTitleBar::followTheme(BaseController* controller)
{
    // Without this the bar would go on repainting for the former controller, and a second call
    // with the same one would connect twice.
    if (m_controller)
        disconnect(m_controller, nullptr, this, nullptr);
    m_controller = controller;
    if (controller)
        connect(controller, &BaseController::themeColorChanged, this, qOverload<>(&QWidget::update));
    update();
}

void PanelTitleBar::addBarWidget(QWidget* widget)
{
    widget->setParent(this);
    // Added after the stretch, so widgets line up at the right edge in the order of the calls.
    m_row->addWidget(widget);
}

QPushButton* PanelTitleBar::addTextButton(const QString& text, const QString& objectName)
{
    auto* button = new QPushButton(text, this);
    button->setObjectName(objectName);
    button->setFont(TextStyles::font(16));
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(TextStyles::barButtonStyleSheet());
    m_row->addWidget(button);
    return button;
}

void PanelTitleBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_controller ? m_controller->themeColor() : QColor(0x34, 0x98, 0xDB));
}
