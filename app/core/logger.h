#pragma once

#include <QString>
#include <functional>

// The debug logger: console lines in a debug build, nothing at all in a release build.
// Never pass a password, token, key or a URL's query to it.
namespace Logger {
bool enabled();
// Tests catch the lines here; an empty function restores the console.
void setSink(std::function<void(const QString&)> sink);
} // namespace Logger

void logMessage(const QString& text);
// "<a> <b> end"
void logEnd(const QString& subject, const QString& outcome);
// "<operation> <error>"
void logError(const QString& operation, const QString& error);
