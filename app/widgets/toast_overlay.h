#pragma once

#include "app/core/toast_util.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <QLabel>
class QTimer;
class QWidget;
class QPropertyAnimation;

// Short messages over the app: white text on 60 % black, bottom centre 20 from the edge or
// top centre 10 from it. A new toast first dismisses the one showing.
class ToastOverlay : public QObject, public ToastPresenter
{
    Q_OBJECT
public:
    explicit ToastOverlay(QWidget* root);
    void present(const QString& text, int durationMs, bool atTop, QObject* context) override;

    QString currentText() const;
    bool isShowing() const;
    bool isAtTop() const { return m_atTop; }
    QLabel* currentToast() const { return m_label; }
    // How long the current toast stays, in milliseconds.
    int displayTimeMs() const;
    // Toasts on the root window, the one fading out included.
    int visibleToastCount() const;
    // Raises the window's toasts above whatever was raised since they were shown (a sheet).
    static void keepOnTop(QWidget* window);

private:
    void place();
    void dismiss();

    QPointer<QWidget> m_root;
    QPointer<QLabel> m_label;
    QList<QPointer<QLabel>> m_fading;
    QTimer* m_timer = nullptr;
    QPointer<QPropertyAnimation> m_fade;
    bool m_atTop = false;
};
