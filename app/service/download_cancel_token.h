#pragma once

#include <QObject>

// Lets the owner of a running download stop it; the partial file is then removed.
class DownloadCancelToken : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    void cancel()
    {
        if (m_cancelled)
            return;
        m_cancelled = true;
        Q_EMIT cancelled();
    }
    bool isCancelled() const { return m_cancelled; }

Q_SIGNALS:
    void cancelled();

private:
    bool m_cancelled = false;
};
