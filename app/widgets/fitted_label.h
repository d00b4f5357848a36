#pragma once

#include <QLabel>

// A one-line label whose text shrinks (never grows) to fit the width it is given.
class FittedLabel : public QLabel
{
    Q_OBJECT
public:
    explicit FittedLabel(const QString& text = QString(), QWidget* parent = nullptr);

    void setText(const QString& text);
    // The font the text has when it fits; setFont sets it too.
    void setBaseFont(const QFont& font);
    QFont baseFont() const { return m_baseFont; }
    QSize minimumSizeHint() const override;

    // The largest pixel size up to the font's own at which text fits into width.
    static int fittingPixelSize(const QFont& font, const QString& text, int width);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refit();
    QFont m_baseFont;
    bool m_refitting = false;
};
