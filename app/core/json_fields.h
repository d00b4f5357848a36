#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

// Reads the fields of one JSON object with the service's type rules: an integer must be a JSON
// integer (5.0 is not), a text a JSON string, a flag a JSON boolean. The first broken rule is
// kept as the error and every later read answers its default, so a reader checks ok() once.
class JsonFields
{
public:
    using Json = nlohmann::ordered_json;

    explicit JsonFields(const Json& object);

    bool ok() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }

    // Required: the key must be present and not null.
    qint64 requiredInt(const char* key);
    QString requiredText(const char* key);
    bool requiredBool(const char* key);
    double requiredReal(const char* key);
    // The key must be present; null gives none.
    std::optional<QString> nullableText(const char* key);
    // Absent or null gives the default; a value of another type is an error.
    qint64 optionalInt(const char* key, qint64 defaultValue);
    QString optionalText(const char* key, const QString& defaultValue = QString());
    bool optionalBool(const char* key, bool defaultValue);
    double optionalReal(const char* key, double defaultValue);
    std::optional<QString> optionalNullableText(const char* key);

    static QString text(const Json& value) { return QString::fromStdString(value.get<std::string>()); }
    static Json json(const QString& text) { return Json(text.toStdString()); }
    static Json json(const std::optional<QString>& text) { return text ? json(*text) : Json(nullptr); }

private:
    const Json* find(const char* key) const;
    void fail(const char* key, const char* wanted);

    const Json& m_object;
    QString m_error;
};
