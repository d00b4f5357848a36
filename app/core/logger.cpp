#include "app/core/logger.h"

#include <cstdio>

namespace {
std::function<void(const QString&)>& sink()
{
    static std::function<void(const QString&)> s;
    return s;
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
    sink() = std::move(s);
}

void logMessage(const QString& text)
{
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
