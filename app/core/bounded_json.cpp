/*
 * Parses JSON in two passes over the same bytes. The first pass feeds a SAX handler that only
 * counts nesting and records errors; the second builds the value, and is reached only when the
 * first accepted the text. A separate measure walks an already built value with its own stack
 * instead of recursion.
 */
#include "app/core/bounded_json.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {
using Json = nlohmann::ordered_json;

// Reads the text without building anything and stops at the first level past the limit.
class DepthCheck : public nlohmann::json_sax<Json>
{
public:
    explicit DepthCheck(int limit) : m_limit(limit) {}

    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    // A number past the range of a double reads as infinity, which has no JSON form: written
    // back it would turn into null.
    bool number_float(number_float_t value, const string_t&) override
    {
        if (std::isfinite(value))
            return true;
        m_error = QStringLiteral("a number is out of range");
        return false;
    }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return enter(); }
    bool key(string_t&) override { return true; }
    bool end_object() override { return leave(); }
    bool start_array(std::size_t) override { return enter(); }
    bool end_array() override { return leave(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override
    {
        m_error = QString::fromUtf8(e.what());
        return false;
    }

    bool tooDeep() const { return m_tooDeep; }
    QString error() const { return m_error; }

private:
    // Returning false makes the parser stop, so the flag set here is not overwritten by a later
    // level. With a limit of 2, the third bracket of "[[[" raises the depth to 3 and ends the
    // pass.
    bool enter()
    {
        m_tooDeep = ++m_depth > m_limit;
        return !m_tooDeep;
    }
    bool leave()
    {
        --m_depth;
        return true;
    }

    int m_limit;
    int m_depth = 0;
    bool m_tooDeep = false;
    QString m_error;
};
} // namespace

std::optional<Json> parseBoundedJson(const QByteArray& bytes, QString* error, int depthLimit)
{
    // The caller may pass no error target; on success the target is left untouched.
    auto fail = [error](const QString& text) -> std::optional<Json> {
        if (error)
            *error = text;
        return std::nullopt;
    };
    DepthCheck check(depthLimit);
    const bool wellFormed = Json::sax_parse(bytes.constBegin(), bytes.constEnd(), &check);
    // Tested before wellFormed, because stopping at the limit also makes sax_parse answer false,
    // with no error text recorded.
    if (check.tooDeep())
        return fail(QStringLiteral("the JSON text nests deeper than %1 levels").arg(depthLimit));
    if (!wellFormed)
        return fail(check.error().isEmpty() ? QStringLiteral("the text is not JSON") : check.error());
    // The throwing form of parse is used here, so a failure while building becomes an error text
    // rather than leaving the function.
    try {
        return Json::parse(bytes.constBegin(), bytes.constEnd());
    } catch (const std::exception& e) {
        return fail(QString::fromUtf8(e.what()));
    }
}

int jsonDepth(const Json& value)
{
    int deepest = 0;
    // Each entry pairs a value with the number of levels above it, so the visiting order does not
    // matter. For [[1],2] the outer array gives 1, the inner one 2, the scalars are skipped, and
    // the answer is 2.
    std::vector<std::pair<const Json*, int>> pending{{&value, 0}};
    while (!pending.empty()) {
        // Copied out, not bound by reference, because pop_back destroys the entry.
        const auto [item, above] = pending.back();
        pending.pop_back();
        if (!item->is_structured())
            continue;
        deepest = std::max(deepest, above + 1);
        for (const Json& child : *item)
            pending.emplace_back(&child, above + 1);
    }
    return deepest;
}
