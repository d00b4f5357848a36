#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;

// The panel of a running upload or download: the status text taking the width and "k/n" on one
// line, the fraction of the file in transfer below.
class RunProgressPanel : public QWidget
{
    Q_OBJECT
public:
    explicit RunProgressPanel(QWidget* parent = nullptr);
    void showRun(bool running, const QString& status, const QString& progress, double fraction);
    QLabel* statusLabel() const { return m_status; }
    QLabel* progressLabel() const { return m_progress; }

private:
    QLabel* m_status = nullptr;
    QLabel* m_progress = nullptr;
    QProgressBar* m_bar = nullptr;
};
