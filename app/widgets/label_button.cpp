/*
 * Draws a box in the theme colour and lays a single push button over it, stretched to fill it. The
 * constructor fixes the height, and the width when one is given; each resize then passes through
 * resizeEvent, which refits the text. Painting asks fillColor afresh, so a theme change needs no
 * more than an update.
 */
#include "app/widgets/label_button.h"

#include "app/core/base_controller.h"
#include "app/core/theme_colors.h"
#include "app/widgets/fitted_label.h"
#include "app/widgets/text_styles.h"

#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

LabelButton::LabelButton(BaseController* controller, std::function<void()> onPressed, const QString& label,
                         LabelButtonSettings settings, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_settings(settings)
{
    auto* layout = new QVBoxLayout(this);
    // The button is a child and paints over its parent, so with a border the layout leaves one
    // pixel free on each side for the line.
    const int inset = m_settings.borderColor ? 1 : 0;
    layout->setContentsMargins(inset, inset, inset, inset);
    m_button = new QPushButton(label, this);
    m_button->setObjectName(QStringLiteral("labelButton"));
    TextStyles::applyBarButtonStyle(m_button);
    m_button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    layout->addWidget(m_button);
    // Calling an empty std::function throws, so without a callback no connection is made.
    if (onPressed)
        connect(m_button, &QPushButton::clicked, this, [onPressed]() { onPressed(); });
    setFixedHeight(m_settings.height.value_or(kDefaultHeight));
    if (m_settings.width)
        setFixedWidth(*m_settings.width);
    if (controller)
        connect(controller, &BaseController::themeColorChanged, this, qOverload<>(&QWidget::update));
}

QColor LabelButton::fillColor() const
{
    // m_controller is a QPointer: a controller destroyed before the button reads as null, and the
    // primary theme colour takes over.
    return m_controller ? m_controller->themeColor() : themePrimaryColor();
}

void LabelButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), fillColor());
    if (m_settings.borderColor) {
        painter.setPen(QPen(*m_settings.borderColor, 1));
        painter.setBrush(Qt::NoBrush);
        // A 1-wide pen is centred on its path, so the half-pixel inset puts the line wholly on the
        // outermost pixels: a 100 by 46 box gets a path from 0.5 to 99.5 across and 0.5 to 45.5
        // down.
        painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
}

void LabelButton::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitText();
}

void LabelButton::fitText()
{
    // Only a box fixed in both directions shrinks its text; otherwise the box grows with it.
    if (!m_settings.width || !m_settings.height)
        return;
    QFont f = TextStyles::white16.font(m_button->font());
    const int room = m_button->contentsRect().width() - 8; // the bar style's padding of 4
    f.setPixelSize(FittedLabel::fittingPixelSize(f, m_button->text(), qMax(1, room)));
    m_button->setFont(f);
}

LabelButton* buildLabelButton(BaseController* controller, std::function<void()> onPressed,
                              const QString& label, LabelButtonSettings settings, QWidget* parent)
{
    return new LabelButton(controller, std::move(onPressed), label, settings, parent);
}
