#include "app/platform/message_channel.h"

#include <QCoreApplication>
#include <QHash>
#include <QPointer>
#include <QTimer>

MessageChannel::MessageChannel(const QString& name, QObject* parent) : QObject(parent), m_name(name) {}

MessageChannel* MessageChannel::named(const QString& name)
{
    static QHash<QString, QPointer<MessageChannel>> channels;
    auto& channel = channels[name];
    if (!channel)
        channel = new MessageChannel(name, QCoreApplication::instance());
    return channel;
}

void MessageChannel::send(const std::optional<QString>& message, std::function<void(const QString&)> onReply)
{
    QPointer<MessageChannel> self(this);
    QTimer::singleShot(0, this, [self, message, onReply = std::move(onReply)]() {
        if (!self)
            return;
        const QString reply = self->m_handler ? self->m_handler(message) : QString();
        if (onReply)
            onReply(reply);
    });
}
