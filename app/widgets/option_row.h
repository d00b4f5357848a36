#pragma once

#include "app/widgets/option_indicator.h"

#include <QColor>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;

// A row of a radio button or a checkbox followed by its label (or a caller's child widget).
class OptionRow : public QWidget
{
    Q_OBJECT
public:
    OptionRow(OptionIndicator::Shape shape, QWidget* label, QWidget* parent = nullptr);

    OptionIndicator* indicator() const { return m_indicator; }
    // The label text widget; null when a child replaced it.
    QLabel* label() const;
    QWidget* labelWidget() const { return m_label; }
    bool isChecked() const;
    void setChecked(bool checked);
    // Radio rows: a tap anywhere on the row selects it.
    void setTapAnywhere(bool on) { m_tapAnywhere = on; }

Q_SIGNALS:
    // The indicator, or for a radio row any part of the row, was tapped.
    void tapped();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    OptionIndicator* m_indicator = nullptr;
    QWidget* m_label = nullptr;
    bool m_tapAnywhere = false;
};

// A radio row for option within current; a tap anywhere on it selects it, unchecks the radio
// rows beside it (the same parent widget) and calls onChange with option.
template <class T>
OptionRow* buildRadioOption(const QString& label, const T& current, std::function<void(const T&)> onChange,
                            const T& option, QWidget* parent = nullptr);

struct CheckOptionSettings
{
    QString label;
    std::optional<int> width;          // the row's width; the label takes what the checkbox leaves
    std::optional<QColor> borderColor; // the checkbox's border (2 wide) and the label's colour
    bool fit = false;                  // the label shrinks to fit its space
    QWidget* child = nullptr;          // replaces the label
};

// A checkbox row; a tap on the checkbox flips it and calls onChange with the new value.
OptionRow* buildCheckOption(bool value, std::function<void(bool)> onChange, CheckOptionSettings settings = {},
                            QWidget* parent = nullptr);

namespace OptionRows {
OptionRow* radioRow(const QString& label, bool checked, std::function<void()> onSelect, QWidget* parent);
}

template <class T>
OptionRow* buildRadioOption(const QString& label, const T& current, std::function<void(const T&)> onChange,
                            const T& option, QWidget* parent)
{
    return OptionRows::radioRow(
        label, current == option,
        [onChange, option]() {
            if (onChange)
                onChange(option);
        },
        parent);
}
