#pragma once

#include "app/core/base_controller.h"
#include "app/library/model/song.h"
#include "app/library/model/song_book.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <functional>

// What a button of the number pad does; its label is only what the user reads.
enum class PadAction
{
    digit,
    deleteLast,
    jump,
};

struct PadButton
{
    PadAction action = PadAction::digit;
    int digit = 0; // for PadAction::digit
    QString label;
};

// The number pad of the score screen: digits typed or pressed are checked against the book's
// largest number; "跳转" shows the score of that number (a chooser when variant letters split it).
class NumberPadController : public BaseController
{
    Q_OBJECT
    Q_PROPERTY(QString numberText READ numberText NOTIFY entryChanged)
    Q_PROPERTY(QString appendixText READ appendixText NOTIFY entryChanged)
public:
    using ShowCallback = std::function<void(const SongPtr&)>;

    NumberPadController(SongBookPtr book, ShowCallback show, QObject* parent = nullptr);

    // The twelve buttons in their order, three to a row.
    static const QList<PadButton>& buttons();

    SongBookPtr book() const { return m_book; }
    QString numberText() const { return m_numberText; }
    QString appendixText() const { return m_appendixText; }
    bool appendixMode() const { return !m_appendixText.isEmpty(); }
    bool bookHasAppendix() const;
    void toggleAppendix();
    // Toasts and the chooser open over this widget.
    void setContext(QObject* context) { m_context = context; }
    // The chooser opens over this one: the pad itself has closed by then.
    void setChooserContext(QObject* context) { m_chooserContext = context; }

    // One press of a pad button: a digit, "删除" or "跳转".
    void press(PadAction action, int digit = 0);
    // A key by the keyboard's name for it ("Digit 5", "Numpad 5", "Backspace", "Delete", "Enter");
    // answers whether the pad used it.
    bool handleKeyName(const QString& keyName);

    qint64 largestNumber(bool appendix) const;
    QList<SongPtr> scoresWithNumber(bool appendix, qint64 number) const;

Q_SIGNALS:
    void entryChanged();
    // The sheet closes (a score was chosen, or a chooser takes over).
    void closeRequested();

private:
    void jump();

    SongBookPtr m_book;
    ShowCallback m_show;
    QString m_numberText;
    QString m_appendixText;
    QPointer<QObject> m_context;
    QPointer<QObject> m_chooserContext;
};
