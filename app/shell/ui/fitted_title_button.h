#pragma once

#include <QAbstractButton>

// The book title of the toolbar: one line, scaled down to fit its width, with a drop-down mark.
class FittedTitleButton : public QAbstractButton
{
    Q_OBJECT
public:
    explicit FittedTitleButton(QWidget* parent = nullptr);
    void setTitle(const QString& title);
    QString title() const { return m_title; }
    void setShowsDropDown(bool shows);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_title;
    bool m_dropDown = true;
};
