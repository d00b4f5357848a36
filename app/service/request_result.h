#pragma once

#include <QString>
#include <optional>
#include <utility>
#include <variant>

// The error of a failed service call. Its description is what the caller's toast shows once
// "Exception: " is taken out.
struct RequestError
{
    QString message;
    QString description() const { return QStringLiteral("Exception: ") + message; }
};

// The result of one service call: a success with its data, or a failure with its error.
// Service calls never throw; this is how they report. It holds one of the two, so the success
// flag, the data and the error cannot disagree.
template <class T> class RequestResult
{
public:
    // What a task holds before its call answers: a failure, never a success without data.
    RequestResult() : m_value(std::in_place_index<1>, RequestError{QStringLiteral("no result")}) {}
    static RequestResult ok(T value) { return RequestResult(std::move(value)); }
    static RequestResult failure(const QString& message) { return RequestResult(RequestError{message}); }
    // The same failure carried over to a result of another data type.
    template <class U> static RequestResult from(const RequestResult<U>& other)
    {
        return RequestResult(other.error().value_or(RequestError{}));
    }

    bool success() const { return std::holds_alternative<T>(m_value); }
    // The data of a success; a failure has the empty value of its type.
    const T& data() const&
    {
        static const T empty{};
        const T* value = std::get_if<T>(&m_value);
        return value ? *value : empty;
    }
    T data() &&
    {
        T* value = std::get_if<T>(&m_value);
        return value ? std::move(*value) : T{};
    }
    // The error of a failure; none for a success.
    std::optional<RequestError> error() const
    {
        const RequestError* error = std::get_if<RequestError>(&m_value);
        return error ? std::optional<RequestError>(*error) : std::nullopt;
    }

private:
    explicit RequestResult(T value) : m_value(std::in_place_index<0>, std::move(value)) {}
    explicit RequestResult(RequestError error) : m_value(std::in_place_index<1>, std::move(error)) {}

    std::variant<T, RequestError> m_value;
};

template <class T> QString requestResultErrorText(const RequestResult<T>& result)
{
    const auto error = result.error();
    if (!error)
        return QString();
    QString text = error->description();
    text.remove(QStringLiteral("Exception: "));
    return text;
}
