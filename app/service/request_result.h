#pragma once

#include <QString>
#include <optional>
#include <utility>

// The error of a failed service call. Its description is what the caller's toast shows once
// "Exception: " is taken out.
struct RequestError
{
    QString message;
    QString description() const { return QStringLiteral("Exception: ") + message; }
};

// The result of one service call: a success with its data, or a failure with its error.
// Service calls never throw; this is how they report.
template <class T> struct RequestResult
{
    bool success = false;
    T data{};
    std::optional<RequestError> error;

    static RequestResult ok(T value)
    {
        RequestResult result;
        result.success = true;
        result.data = std::move(value);
        return result;
    }
    static RequestResult failure(const QString& message)
    {
        RequestResult result;
        result.error = RequestError{message};
        return result;
    }
    // The same failure carried over to a result of another data type.
    template <class U> static RequestResult from(const RequestResult<U>& other)
    {
        RequestResult result;
        result.error = other.error;
        return result;
    }
};

template <class T> QString requestResultErrorText(const RequestResult<T>& result)
{
    if (!result.error)
        return QString();
    QString text = result.error->description();
    text.remove(QStringLiteral("Exception: "));
    return text;
}
