#pragma once

#include <QQueue>
#include <QWidget>

class QLabel;
class QTimer;

// A floating message bar at the bottom of its parent: a bold title above the message on a
// translucent grey ground. It slides in and out over one second, stays for its duration, is
// dismissed by a click, and later bars wait behind the one shown.
class SnackBar : public QWidget
{
    Q_OBJECT
public:
    explicit SnackBar(QWidget* parent);

    void enqueue(const QString& title, const QString& message, int durationMs);
    bool isShowing() const { return m_showing; }
    QString currentTitle() const;
    QString currentMessage() const;
    int pending() const { return m_queue.size(); }
    void dismiss();

    static constexpr int kAnimationMillis = 1000;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Item
    {
        QString title;
        QString message;
        int durationMs = 0;
    };
    void showNext();
    void place(double progress);
    void finishHide();

    QQueue<Item> m_queue;
    QLabel* m_title = nullptr;
    QLabel* m_message = nullptr;
    QTimer* m_stay = nullptr;
    double m_progress = 0.0;
    bool m_showing = false;
    bool m_hiding = false;
};
