#pragma once

#include <QDialog>
#include <QPointer>

class NumberPadController;
class QLabel;
class QPushButton;
class ScoreController;

// The number pad sheet: a header with the entry and the appendix switch, a grid of the twelve
// buttons and "关闭". It takes the keyboard focus, so digits, Backspace and Enter work too.
class NumberPadView : public QDialog
{
    Q_OBJECT
public:
    NumberPadView(NumberPadController* controller, QWidget* parent);

    // Opens the pad for the displayed score's book; nothing when the score has no book.
    static NumberPadView* open(ScoreController* score, QWidget* context);

    NumberPadController* controller() const { return m_controller; }
    QString entryText() const;
    QPushButton* button(const QString& label) const;
    QPushButton* appendixButton() const { return m_appendix; }
    // The keyboard's name of a key event, as the pad's key handler reads it.
    static QString keyName(const QKeyEvent* event);

    static constexpr int kWidth = 302;
    static constexpr int kHeight = 305;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void refresh();

    NumberPadController* m_controller = nullptr;
    QLabel* m_entry = nullptr;
    QPushButton* m_appendix = nullptr;
    QList<QPushButton*> m_buttons;
};
