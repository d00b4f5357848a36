/*
 * Sends each log line either to an installed sink or to stderr, under one process-wide lock. The
 * two formatting helpers only join words and pass the result to logMessage().
 */
#include "app/core/logger.h"

#include <QMutexLocker>
#include <QRecursiveMutex>

#include <cstdio>

namespace {
std::function<void(const QString&)>& sink()
{
    // Built on first use, so logging works even during static initialisation.
    static std::function<void(const QString&)> s;
    return s;
}

// File walks on worker threads log their failures too: one line at a time reaches the sink.
QRecursiveMutex& lineLock()
{
    // Recursive, so a sink that logs from its own thread does not deadlock.
    static QRecursiveMutex lock;
    return lock;
}
} // namespace

bool Logger::enabled()
{
#ifdef VELMORA_DEBUG_LOG
    return true;
#else
    return false;
#endif
}

void Logger::setSink(std::function<void(const QString&)> s)
{
    const QMutexLocker locker(&lineLock());
    sink() = std::move(s);
}

void logMessage(const QString& text)
{
    const QMutexLocker locker(&lineLock());
    // The sink is asked before enabled(), so it receives lines even in a build where the console
    // is silent.
    if (sink()) {
        sink()(text);
        return;
    }
    if (!Logger::enabled())
        return;
    const QByteArray line = text.toUtf8();
    std::fprintf(stderr, "%s\n", line.constData());
    std::fflush(stderr);
}

void logEnd(const QString& subject, const QString& outcome)
{
    logMessage(subject + QLatin1Char(' ') + outcome + QStringLiteral(" end"));
}

void logError(const QString& operation, const QString& error)
{
    logMessage(operation + QLatin1Char(' ') + error);
}
