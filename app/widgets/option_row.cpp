/*
 * Joins an indicator and a label into one row and builds the radio and the checkbox kind of it. A
 * click on the indicator, or with tap-anywhere on a release on the row, ends in tapped; the
 * handler that the builder connected then changes the state and calls the callback. A row made
 * without a builder therefore doesn't change its state on a tap.
 */
#include "app/widgets/option_row.h"

#include "app/widgets/fitted_label.h"
#include "app/widgets/text_styles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

OptionRow::OptionRow(OptionIndicator::Shape shape, QWidget* label, QWidget* parent)
    : QWidget(parent), m_indicator(new OptionIndicator(shape, this)), m_label(label)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_indicator);
    if (m_label) {
        // The row becomes the parent, so it also deletes a widget the caller passed in.
        m_label->setParent(this);
        layout->addWidget(m_label, 1);
    }
    connect(m_indicator, &OptionIndicator::clicked, this, &OptionRow::tapped);
}

QLabel* OptionRow::label() const
{
    // The cast goes by type, so a caller's child that is itself a QLabel is returned too.
    return qobject_cast<QLabel*>(m_label);
}

bool OptionRow::isChecked() const
{
    return m_indicator->isChecked();
}

void OptionRow::setChecked(bool checked)
{
    m_indicator->setChecked(checked);
}

void OptionRow::mousePressEvent(QMouseEvent* event)
{
    // Accepting the press makes the release come back to this row; otherwise the press can go on
    // to the parent.
    if (m_tapAnywhere && event->button() == Qt::LeftButton) {
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void OptionRow::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_tapAnywhere && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        event->accept();
        Q_EMIT tapped();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

namespace {
QLabel* oneLineLabel(const QString& text, bool fit)
{
    QLabel* label = fit ? new FittedLabel(text) : new QLabel(text);
    label->setWordWrap(false);
    // Mouse events pass to the row, so a tap on the text counts as a tap on the row.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    TextStyles::base.applyTo(label);
    return label;
}
} // namespace

OptionRow* OptionRows::radioRow(const QString& label, bool checked, std::function<void()> onSelect,
                                QWidget* parent)
{
    auto* row = new OptionRow(OptionIndicator::Shape::radio, oneLineLabel(label, false), parent);
    row->setTapAnywhere(true);
    row->setChecked(checked);
    QObject::connect(row, &OptionRow::tapped, row, [row, onSelect]() {
        if (auto* group = row->parentWidget()) {
            // The parent widget acts as the radio group, so two independent groups need two
            // parents. The tapped row is among these children and is checked in the same loop:
            // with A checked, a tap on B unchecks A and checks B. Checkbox rows are skipped by
            // their shape.
            for (auto* sibling : group->findChildren<OptionRow*>(Qt::FindDirectChildrenOnly)) {
                if (sibling->indicator()->shape() == OptionIndicator::Shape::radio)
                    sibling->setChecked(sibling == row);
            }
        } else {
            row->setChecked(true);
        }
        // Runs on each tap, also when the row was already selected.
        if (onSelect)
            onSelect();
    });
    return row;
}

OptionRow* buildCheckOption(bool value, std::function<void(bool)> onChange, CheckOptionSettings settings,
                            QWidget* parent)
{
    // A child takes the place of the built label, so label and fit are ignored then, and
    // borderColor colours the checkbox alone.
    QWidget* label = settings.child;
    if (!label) {
        auto* text = oneLineLabel(settings.label, settings.fit);
        if (settings.borderColor) {
            QPalette p = text->palette();
            p.setColor(QPalette::WindowText, *settings.borderColor);
            text->setPalette(p);
        }
        label = text;
    }
    auto* row = new OptionRow(OptionIndicator::Shape::check, label, parent);
    row->setChecked(value);
    row->indicator()->setBorderColor(settings.borderColor);
    if (settings.width)
        row->setFixedWidth(*settings.width);
    QObject::connect(row, &OptionRow::tapped, row, [row, onChange]() {
        // The new state is set before the callback, so isChecked() inside onChange agrees with its
        // argument: tapping an unchecked row checks it, then calls onChange(true). Calling
        // setChecked from code emits no tapped and so doesn't reach onChange.
        const bool next = !row->isChecked();
        row->setChecked(next);
        if (onChange)
            onChange(next);
    });
    return row;
}
