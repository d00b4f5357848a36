#pragma once

#include <QPointer>
#include <QWidget>

class NumberPadController;
class QLabel;
class QPushButton;
class ScoreController;

// The number pad sheet: a header with the entry and the appendix switch, a grid of the twelve
// buttons and "关闭", scrolling when the window is lower than the pad. It opens as a modal sheet
// along the bottom of the window and takes the keyboard focus, so digits, Backspace and Enter
// work too.
class NumberPadView : public QWidget
{
    Q_OBJECT
public:
    NumberPadView(NumberPadController* controller, QWidget* parent);

    // Opens the pad for the displayed score's book; nothing when the score has no book.
    static NumberPadView* open(ScoreController* score, QWidget* context);
    // Opens the pad as a modal sheet along the bottom of the view that holds the context.
    static NumberPadView* openSheet(NumberPadController* pad, QWidget* context);
    // Closes the sheet (or the pad shown on its own).
    void closePad();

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
    void showEvent(QShowEvent* event) override;
    QSize sizeHint() const override { return QSize(kWidth, kHeight); }

private:
    void refresh();
    bool m_closing = false;

    NumberPadController* m_controller = nullptr;
    QLabel* m_entry = nullptr;
    QPushButton* m_appendix = nullptr;
    QList<QPushButton*> m_buttons;
};
