#pragma once

#include <QAbstractButton>
#include <QColor>

// A flat button of the coloured bars: a glyph of the icon font, alone or above a one-line label
// that shrinks to fit. A long press, when connected, replaces the click.
class BarButton : public QAbstractButton
{
    Q_OBJECT
public:
    BarButton(int glyph, const QString& label, bool showLabel, QWidget* parent = nullptr);

    void setGlyph(int glyph);
    int glyph() const { return m_glyph; }
    void setLabel(const QString& label);
    QString label() const { return m_label; }
    void setColor(const QColor& color);
    QColor color() const { return m_color; }
    void setIconSize(int pixels);
    void setLongPressEnabled(bool enabled) { m_longPressEnabled = enabled; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void longPressed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    int m_glyph = 0;
    QString m_label;
    bool m_showLabel = false;
    QColor m_color = Qt::white;
    int m_iconSize = 22;
    bool m_hover = false;
    bool m_longPressEnabled = false;
    bool m_longPressFired = false;
    class LongPressTimer* m_longPressTimer = nullptr;
};
