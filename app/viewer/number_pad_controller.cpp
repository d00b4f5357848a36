#include "app/viewer/number_pad_controller.h"

#include "app/core/sheet_service.h"
#include "app/core/toast_util.h"

NumberPadController::NumberPadController(SongBookPtr book, ShowCallback show, QObject* parent)
    : BaseController(parent), m_book(std::move(book)), m_show(std::move(show))
{
}

const QList<PadButton>& NumberPadController::buttons()
{
    static const QList<PadButton> buttons = [] {
        QList<PadButton> list;
        for (int digit = 1; digit <= 9; ++digit)
            list.append({PadAction::digit, digit, QString::number(digit)});
        list.append({PadAction::deleteLast, 0, QStringLiteral("删除")});
        list.append({PadAction::digit, 0, QStringLiteral("0")});
        list.append({PadAction::jump, 0, QStringLiteral("跳转")});
        return list;
    }();
    return buttons;
}

bool NumberPadController::bookHasAppendix() const
{
    if (!m_book)
        return false;
    return std::any_of(m_book->songs.cbegin(), m_book->songs.cend(),
                       [](const SongPtr& song) { return song && song->isAddendum; });
}

void NumberPadController::toggleAppendix()
{
    m_appendixText = m_appendixText.isEmpty() ? QStringLiteral("附") : QString();
    Q_EMIT entryChanged();
}

qint64 NumberPadController::largestNumber(bool appendix) const
{
    qint64 largest = 0;
    if (!m_book)
        return largest;
    for (const auto& song : std::as_const(m_book->songs)) {
        if (song && song->isAddendum == appendix)
            largest = std::max(largest, song->no);
    }
    return largest;
}

QList<SongPtr> NumberPadController::scoresWithNumber(bool appendix, qint64 number) const
{
    QList<SongPtr> found;
    if (!m_book)
        return found;
    for (const auto& song : std::as_const(m_book->songs)) {
        if (song && song->isAddendum == appendix && song->no == number)
            found.append(song);
    }
    return found;
}

void NumberPadController::press(PadAction action, int digit)
{
    switch (action) {
    case PadAction::deleteLast:
        if (!m_numberText.isEmpty()) {
            m_numberText.chop(1);
            Q_EMIT entryChanged();
        }
        return;
    case PadAction::jump:
        jump();
        return;
    case PadAction::digit:
        break;
    }
    if (digit < 0 || digit > 9)
        return;
    const QString candidate = m_numberText + QString::number(digit);
    bool ok = false;
    const qint64 number = candidate.toLongLong(&ok, 10);
    const qint64 largest = largestNumber(appendixMode());
    // A run of digits too long for a number is above every score as well.
    if (!ok || number > largest) {
        showToastWithContext((m_book ? m_book->name : QString()) +
                                 (appendixMode() ? QStringLiteral("附录") : QString()) +
                                 QStringLiteral("最大序号为") + QString::number(largest),
                             m_context);
        return;
    }
    m_numberText = candidate;
    Q_EMIT entryChanged();
}

void NumberPadController::jump()
{
    if (m_numberText.isEmpty()) {
        showToastWithContext(QStringLiteral("请输入数字序号."), m_context);
        return;
    }
    const qint64 number = m_numberText.toLongLong(nullptr, 10);
    const QList<SongPtr> scores = scoresWithNumber(appendixMode(), number);
    if (scores.isEmpty()) {
        showToastWithContext(QStringLiteral("您选的诗歌不存在,请重新选择."), m_context);
        return;
    }
    if (scores.size() == 1) {
        if (m_show)
            m_show(scores.constFirst());
        Q_EMIT closeRequested();
        return;
    }
    Q_EMIT closeRequested();
    QStringList titles;
    for (const auto& score : scores)
        titles << score->name;
    auto* sheets = SheetService::instance();
    if (!sheets)
        return;
    const ShowCallback show = m_show;
    sheets->showListPickerSheet(
        titles, QStringLiteral("选择"),
        [show, scores](int index) {
            if (show && index >= 0 && index < scores.size())
                show(scores.at(index));
        },
        m_chooserContext);
}

bool NumberPadController::handleKeyName(const QString& keyName)
{
    for (int digit = 0; digit <= 9; ++digit) {
        const QString d = QString::number(digit);
        if (keyName == QStringLiteral("Numpad ") + d || keyName == QStringLiteral("Digit ") + d) {
            press(PadAction::digit, digit);
            return true;
        }
    }
    if (keyName == QLatin1String("Backspace") || keyName == QLatin1String("Delete")) {
        press(PadAction::deleteLast);
        return true;
    }
    if (keyName == QLatin1String("Enter")) {
        press(PadAction::jump);
        return true;
    }
    return false;
}
