#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class BaseController;
class QPushButton;

struct LabelButtonSettings
{
    std::optional<int> width;
    std::optional<QColor> borderColor; // a 1-wide border
    std::optional<int> height;         // 46 when not given
};

// A box filled with a controller's theme colour, redrawn when it changes, holding one text
// button over the whole box.
class LabelButton : public QWidget
{
    Q_OBJECT
public:
    LabelButton(BaseController* controller, std::function<void()> onPressed, const QString& label,
                LabelButtonSettings settings = {}, QWidget* parent = nullptr);

    QPushButton* button() const { return m_button; }
    QColor fillColor() const;
    static constexpr int kDefaultHeight = 46;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitText();

    QPointer<BaseController> m_controller;
    QPushButton* m_button = nullptr;
    LabelButtonSettings m_settings;
};

LabelButton* buildLabelButton(BaseController* controller, std::function<void()> onPressed,
                              const QString& label, LabelButtonSettings settings = {},
                              QWidget* parent = nullptr);
