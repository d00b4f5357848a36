#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

// A named channel of plain-text messages between native code and the module, one text per
// message and one text per reply. Messages are delivered on the event loop, never inside
// the sender's call.
class MessageChannel : public QObject
{
    Q_OBJECT
public:
    // nullopt is a message without text.
    using Handler = std::function<QString(const std::optional<QString>& message)>;

    // The process-wide channel of that name, made on first use.
    static MessageChannel* named(const QString& name);

    QString name() const { return m_name; }
    void setMessageHandler(Handler handler) { m_handler = std::move(handler); }
    bool hasHandler() const { return bool(m_handler); }
    // Queues the message; the reply (empty without a handler) comes to onReply.
    void send(const std::optional<QString>& message, std::function<void(const QString&)> onReply = {});

private:
    explicit MessageChannel(const QString& name, QObject* parent = nullptr);
    QString m_name;
    Handler m_handler;
};
