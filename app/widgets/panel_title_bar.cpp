#include "app/widgets/panel_title_bar.h"

#include "app/core/base_controller.h"
#include "app/widgets/page_controls.h"
#include "app/widgets/text_styles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>

PanelTitleBar::PanelTitleBar(const QString& title, std::function<void()> onBack, QWidget* parent)
    : QWidget(parent)
{
    setFixedHeight(46);
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(0, 0, 6, 0);
    m_row->addWidget(buildBackButton(std::move(onBack), this));
    m_title = new QLabel(title, this);
    m_title->setFont(TextStyles::font(16));
    m_title->setStyleSheet(QStringLiteral("color: white;"));
    m_row->addWidget(m_title, 1);
}

void PanelTitleBar::followTheme(BaseController* controller)
{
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
