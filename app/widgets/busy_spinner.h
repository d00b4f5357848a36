#pragma once

#include <QByteArray>
#include <QPointer>
#include <QWidget>

class QTimer;

// A circular progress indicator that is present only while a controller's truth-valued
// property (its busy flag) is set.
class BusySpinner : public QWidget
{
    Q_OBJECT
public:
    BusySpinner(QObject* controller, const QByteArray& property, QWidget* parent = nullptr);
    QSize sizeHint() const override { return QSize(36, 36); }

protected:
    void paintEvent(QPaintEvent* event) override;

private Q_SLOTS:
    void follow();

private:
    QPointer<QObject> m_controller;
    QByteArray m_property;
    QTimer* m_timer = nullptr;
    int m_angle = 0;
};

// The spinner of a page: follows the controller's "busy" property unless told another.
BusySpinner* busySpinner(QObject* controller, QWidget* parent = nullptr, const QByteArray& property = "busy");
