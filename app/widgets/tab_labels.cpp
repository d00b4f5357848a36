/*
 * Builds the plain and the fitted tab label through one shared helper, so both get the same object
 * name, height, alignment and font and differ just in the widget class.
 */
#include "app/widgets/tab_labels.h"

#include "app/widgets/fitted_label.h"
#include "app/widgets/text_styles.h"

#include <QLabel>

namespace {
QLabel* styled(QLabel* label)
{
    label->setObjectName(QStringLiteral("tabLabel"));
    label->setWordWrap(false);
    label->setAlignment(Qt::AlignCenter);
    label->setFixedHeight(TabLabels::kHeight);
    // This style carries no colour, so the label's palette stays as it is.
    TextStyles::size12.applyTo(label);
    return label;
}
} // namespace

QLabel* buildTabLabel(const QString& text, QWidget* parent)
{
    return styled(new QLabel(text, parent));
}

QLabel* buildFittedTabLabel(const QString& text, QWidget* parent)
{
    return styled(new FittedLabel(text, parent));
}
