#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>

// A clean process state for one test: temporary support, documents and cache folders, empty
// preferences, an empty registry and bus, and the log lines caught.
class TestEnvironment
{
public:
    TestEnvironment();
    ~TestEnvironment();

    QString root() const { return m_dir.path(); }
    QString supportDir() const;
    QString documentsDir() const;
    QString cacheDir() const;
    QString prefsPath() const;
    // Points the preference store at the support folder and loads it.
    void loadPrefs();

    QStringList logLines;

private:
    QTemporaryDir m_dir;
};

// Runs the event loop until the condition holds or the time is up.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 5000);
