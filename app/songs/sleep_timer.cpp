/*
 * Runs a quit handler once, after a number of minutes typed by the user. setFromText() checks the
 * text and starts or restarts the one single-shot timer, cancel() stops it, and its timeout leads
 * to quit().
 */
#include "app/songs/sleep_timer.h"

#include "app/core/logger.h"
#include "app/core/preferences.h"
#include "app/core/toast_util.h"

#include <QCoreApplication>
#include <QRegularExpression>

SleepTimer::SleepTimer(QObject* parent) : QObject(parent)
{
    m_timer.setObjectName(QStringLiteral("sleepTimer"));
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &SleepTimer::quit);
    // The default until setQuitHandler() replaces it; preferences are flushed before the event
    // loop is told to exit.
    m_quit = []() {
        Preferences::instance().flush();
        QCoreApplication::exit(0);
    };
}

bool SleepTimer::setFromText(const QString& text)
{
    static const QRegularExpression wholeNumber(QStringLiteral("^\\s*[+-]?\\d+\\s*$"));
    const QString trimmed = text.trimmed();
    qint64 minutes = 0;
    if (wholeNumber.match(trimmed).hasMatch()) {
        bool ok = false;
        minutes = trimmed.toLongLong(&ok);
        // Too many digits for a number still means "very long".
        if (!ok)
            minutes = trimmed.startsWith(QLatin1Char('-')) ? -1 : kMaxMinutes;
    }
    // Text that is no whole number left minutes at 0 and ends here too. A timer already running is
    // not touched.
    if (minutes <= 0) {
        showToast(QStringLiteral("请输入正确的数字"), ToastUtil::kDefaultDurationMs, true);
        return false;
    }
    minutes = qMin(minutes, kMaxMinutes);
    m_timer.stop();
    m_minutes = minutes;
    // The product is computed in 64 bits and fits an int thanks to the cap: 35000 minutes are
    // 2,100,000,000 ms, below the limit of 2,147,483,647.
    m_timer.start(int(minutes * 60 * 1000));
    return true;
}

void SleepTimer::cancel()
{
    m_timer.stop();
    m_minutes.reset();
}

void SleepTimer::quit()
{
    logMessage(QStringLiteral("sleep timer quits the app"));
    if (m_quit)
        m_quit();
}
