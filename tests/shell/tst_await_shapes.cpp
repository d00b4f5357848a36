/*
 * Reads C++ sources as plain text and reports co_awaits whose surroundings match one of the shapes
 * named below. codeOnly blanks comments and literals without moving any position, and AwaitScanner
 * pairs the brackets of the result once. findings() then walks outward from every co_await, looks
 * for copying lambdas in its statement, and last searches the range-for loops. One test feeds the
 * scanner snippets with their expected findings; the other runs it over the project's own folders
 * and fails on any finding. Matching works on characters and regular expressions, not on a parse
 * tree, so the snippets pin down what counts.
 */
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

// GCC 12 builds some shapes of co_await into code that destroys a temporary twice or resumes a
// dead frame; they compile without a warning and fail only at run time, after a real wait. This
// check reads the sources as text and names every co_await written in one of those shapes.
namespace {
// These texts are part of the reported finding, and the expected values in the test data are built
// from the same constants, so rewording one needs no change there.
const QString kConditional = QStringLiteral("in a conditional expression");
const QString kLogical = QStringLiteral("in an operand of && or ||");
// In a coroutine with no local variable of its own, the frame is laid out wrongly around a
// condition that awaits, and the coroutine resumes into freed memory.
const QString kCondition = QStringLiteral("in the condition of if, while or switch");
const QString kArgument = QStringLiteral("in the argument list of a call");
const QString kRangeFor = QStringLiteral("in the body of a range-for over a temporary");
// A lambda made inside the awaited statement is a temporary of it; GCC 12 destroys what such a
// lambda captured by copy twice (a shared pointer freed twice, a string read after its free).
const QString kCopyingLambda = QStringLiteral("beside a lambda that captures by copy");

bool isWordChar(QChar c)
{
    // Underscore and digits count, so a keyword test on a whole word does not match the tail of a
    // longer name: in my_if( the word is my_if, not if.
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// The source with its comments gone and the insides of its string and character literals
// blanked; newlines stay, so a position still gives its line.
QString codeOnly(const QString& text)
{
    // The search reads the untouched text while the blanks go into this copy. Both keep the same
    // length, so an index found in one is valid in the other.
    QString code = text;
    const qsizetype n = text.size();
    auto blank = [&code](qsizetype from, qsizetype to) {
        for (qsizetype i = from; i < to; ++i)
            if (code[i] != QLatin1Char('\n'))
                code[i] = QLatin1Char(' ');
    };
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text[i];
        const QChar next = i + 1 < n ? text[i + 1] : QChar();
        // Comments and literals are each skipped in one step from their first character. That is
        // why // inside a string starts no comment and a quote inside a comment opens no string.
        if (c == QLatin1Char('/') && next == QLatin1Char('/')) {
            qsizetype end = text.indexOf(QLatin1Char('\n'), i);
            end = end < 0 ? n : end;
            blank(i, end);
            i = end;
        } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            qsizetype end = text.indexOf(QStringLiteral("*/"), i + 2);
            end = end < 0 ? n : end + 2;
            blank(i, end);
            i = end;
        } else if (c == QLatin1Char('"') && i > 0 && text[i - 1] == QLatin1Char('R')) {
            // A raw string: R"tag( ... )tag".
            const qsizetype open = text.indexOf(QLatin1Char('('), i);
            // The closing text repeats the tag: for R"x(a)")x" it is )x", so the )" in the middle
            // does not end the literal. Backslashes mean nothing in a raw string, which is why it
            // cannot go through the branch below.
            const QString closing = QLatin1Char(')') + text.mid(i + 1, open - i - 1) + QLatin1Char('"');
            qsizetype end = open < 0 ? -1 : text.indexOf(closing, open);
            end = end < 0 ? n : end + closing.size();
            blank(i + 1, end - 1);
            i = end;
        } else if (c == QLatin1Char('"') ||
                   (c == QLatin1Char('\'') && (i == 0 || !isWordChar(text[i - 1])))) {
            // An apostrophe right after a word character does not get here: in 1'000 it separates
            // digits, and treating it as an opening quote would blank real code after it.
            qsizetype j = i + 1;
            // A backslash takes the next character with it, so \" does not close the string. That
            // double step can carry j past the end, hence the std::min below. A newline also stops
            // the search, which confines an unclosed quote to its own line.
            while (j < n && text[j] != c && text[j] != QLatin1Char('\n'))
                j += text[j] == QLatin1Char('\\') ? 2 : 1;
            // The quotes themselves stay and only the inside is blanked, so brackets, operators
            // and keywords within a text cannot be mistaken for code.
            blank(i + 1, std::min(j, n));
            i = j + 1;
        } else {
            ++i;
        }
    }
    return code;
}

// Finds the awaits of one source text. All work on positions rests on m_match, which the
// constructor fills; afterwards nothing changes, so the const helpers can be called in any order.
class AwaitScanner
{
public:
    explicit AwaitScanner(const QString& source) : m_code(codeOnly(source))
    {
        // Every position starts as unmatched. A closer with no opener before it, or an opener that
        // is never closed, keeps -1, and the helpers test for that before they jump.
        m_match.fill(-1, m_code.size());
        // Positions of the brackets still open, innermost last. A closer pairs with the last of
        // them whatever its kind, and each end then records the other: in "f(a)" position 1 holds
        // 3 and position 3 holds 1.
        QList<qsizetype> open;
        for (qsizetype i = 0; i < m_code.size(); ++i) {
            const QChar c = m_code[i];
            if (c == QLatin1Char('(') || c == QLatin1Char('[') || c == QLatin1Char('{')) {
                open << i;
            } else if ((c == QLatin1Char(')') || c == QLatin1Char(']') || c == QLatin1Char('}')) &&
                       !open.isEmpty()) {
                m_match[i] = open.last();
                m_match[open.takeLast()] = i;
            }
        }
    }

    // "LINE: co_await FORM" for every co_await written in a shape GCC 12 gets wrong.
    QStringList findings() const
    {
        // Findings of single co_awaits come first in source order and those of range-for loops
        // follow, so the list as a whole is not sorted by line. One co_await can appear in both
        // parts.
        QStringList found;
        static const QRegularExpression await(QStringLiteral("\\bco_await\\b"));
        auto it = await.globalMatch(m_code);
        while (it.hasNext()) {
            const qsizetype at = it.next().capturedStart();
            // Several shapes of one co_await become a single finding, joined by "; " in the fixed
            // order of formsAround, with the copying lambda last.
            QStringList forms = formsAround(at);
            if (holdsCopyingLambda(at))
                forms << kCopyingLambda;
            if (!forms.isEmpty())
                found << QStringLiteral("%1: co_await %2")
                             .arg(lineOf(at))
                             .arg(forms.join(QStringLiteral("; ")));
        }
        found << rangeForsOverTemporaries();
        return found;
    }

private:
    // Right for the original source too, because codeOnly leaves every newline where it was. Lines
    // count from 1.
    int lineOf(qsizetype at) const { return int(m_code.left(at).count(QLatin1Char('\n'))) + 1; }

    bool isOpener(qsizetype i) const
    {
        const QChar c = m_code[i];
        return c == QLatin1Char('(') || c == QLatin1Char('[') || c == QLatin1Char('{');
    }
    bool isCloser(qsizetype i) const
    {
        const QChar c = m_code[i];
        return c == QLatin1Char(')') || c == QLatin1Char(']') || c == QLatin1Char('}');
    }

    // The innermost bracket open around `at`, or -1 at file level.
    qsizetype enclosingOpen(qsizetype at) const
    {
        // Walking backwards, a closer means a finished pair, so the walk jumps to its opener. From
        // the co_await in "f(a(b), co_await x)" it leaps over "(b)" and returns the parenthesis of
        // f, not that of a.
        for (qsizetype i = at - 1; i >= 0; --i) {
            if (isCloser(i) && m_match[i] >= 0)
                i = m_match[i];
            else if (isOpener(i))
                return i;
        }
        return -1;
    }

    qsizetype previousCode(qsizetype at) const
    {
        // Yields -1 when nothing but blanks comes before, and callers check for it before they
        // index m_code.
        qsizetype i = at - 1;
        while (i >= 0 && m_code[i].isSpace())
            --i;
        return i;
    }

    // The word that ends right before `at`, blanks skipped.
    QString wordBefore(qsizetype at) const
    {
        // The result is empty when the character before the blanks is no word character, as in "=
        // (".
        const qsizetype end = previousCode(at) + 1;
        qsizetype begin = end;
        while (begin > 0 && isWordChar(m_code[begin - 1]))
            --begin;
        return m_code.mid(begin, end - begin);
    }

    // The part of the expression at `open`'s level that holds `at`: up to the nearest comma or
    // semicolon of that level, or the statement's end inside a block.
    std::pair<qsizetype, qsizetype> segment(qsizetype open, qsizetype at) const
    {
        // File level, where open is -1, is treated like a block. Only there does a closing brace
        // end the segment, as it finishes an earlier statement; inside parentheses it belongs to a
        // braced value and is jumped over.
        const bool block = open < 0 || m_code[open] == QLatin1Char('{');
        qsizetype begin = at;
        while (begin - 1 > open) {
            const qsizetype i = begin - 1;
            const QChar c = m_code[i];
            if (c == QLatin1Char(',') || c == QLatin1Char(';') || (block && c == QLatin1Char('}')))
                break;
            // Jumping to the partner keeps commas inside nested brackets from cutting the segment.
            // In "g(a, b) + co_await x" the begin moves back over the whole call.
            begin = isCloser(i) && m_match[i] >= 0 ? m_match[i] : i;
        }
        // An opener that was never closed has no partner, so the segment may then run to the end
        // of the text.
        const qsizetype limit = open >= 0 && m_match[open] >= 0 ? m_match[open] : m_code.size();
        qsizetype end = at;
        while (end < limit) {
            const QChar c = m_code[end];
            if (c == QLatin1Char(',') || c == QLatin1Char(';') || (isCloser(end) && end == limit))
                break;
            // Forward, a bracket pair is stepped over as one unit, landing just behind its closer.
            // The returned end is exclusive.
            end = isOpener(end) && m_match[end] > end ? m_match[end] + 1 : end + 1;
        }
        return {begin, end};
    }

    // The operators of a segment's own level, nested brackets skipped.
    void operatorsIn(qsizetype begin, qsizetype end, bool* conditional, bool* logical) const
    {
        // The flags are only ever set, never cleared, so formsAround can pass the same two through
        // every level and collect what it meets.
        for (qsizetype i = begin; i < end; ++i) {
            if (isOpener(i) && m_match[i] > i) {
                i = m_match[i];
                continue;
            }
            const QChar c = m_code[i];
            const QChar next = i + 1 < end ? m_code[i + 1] : QChar();
            if (c == QLatin1Char('?'))
                *conditional = true;
            if ((c == QLatin1Char('&') || c == QLatin1Char('|')) && next == c) {
                // "auto&& x" declares a reference; it is no operator.
                if (!(c == QLatin1Char('&') && wordBefore(i) == QLatin1String("auto")))
                    *logical = true;
                // Steps over the second character of the pair, so one && is not read again as the
                // start of another.
                ++i;
            }
        }
    }

    // What the parenthesis at `open` is: a statement's condition, a call's argument list, or a
    // plain grouping.
    enum class Paren
    {
        condition,
        arguments,
        grouping,
        other
    };
    // Decides from the code just before the parenthesis. A word is looked up in the keyword lists,
    // and one in none of them is taken for the name of a function or of a variable being
    // constructed, as in "entry(co_await fetch(id))".
    Paren parenKind(qsizetype open) const
    {
        const qsizetype before = previousCode(open);
        if (before < 0)
            return Paren::grouping;
        const QChar c = m_code[before];
        if (isWordChar(c)) {
            static const QStringList conditions = {"if", "while", "switch"};
            static const QStringList grouping = {"return", "co_return", "co_yield", "co_await",
                                                 "throw",  "case",      "else",     "do",
                                                 "and",    "or",        "not"};
            // These heads end the outward walk in formsAround without adding a shape of their own.
            static const QStringList other = {"for",      "sizeof",        "decltype", "alignof", "alignas",
                                              "noexcept", "static_assert", "catch",    "requires"};
            const QString word = wordBefore(open);
            if (conditions.contains(word))
                return Paren::condition;
            if (grouping.contains(word))
                return Paren::grouping;
            if (other.contains(word))
                return Paren::other;
            return Paren::arguments;
        }
        if (c == QLatin1Char('>')) {
            // A closing angle bracket is ambiguous: static_cast<int>(x) only groups its value,
            // while make<T>(x) passes an argument. The pattern looks for a name ending in _cast,
            // within at most 120 characters before the bracket so that the search stays short.
            static const QRegularExpression cast(QStringLiteral("_cast\\s*<[^;{}]*>\\s*$"));
            return cast.match(m_code.mid(std::max<qsizetype>(0, before - 120),
                                         before - std::max<qsizetype>(0, before - 120) + 1))
                           .hasMatch()
                       ? Paren::grouping
                       : Paren::arguments;
        }
        // A parenthesis after ) or ] calls what came before it, as in "table[i](x)" or
        // "make()(x)".
        if (c == QLatin1Char(')') || c == QLatin1Char(']'))
            return Paren::arguments;
        return Paren::grouping;
    }

    // Whether the part of a condition's parenthesis that holds `inner` declares a variable
    // ("if (const SongPtr s = co_await f())") or is the init statement before a semicolon:
    // GCC 12 keeps those apart from the condition's own temporaries.
    bool declaresInCondition(qsizetype open, qsizetype inner) const
    {
        // The segment stops at the semicolon between init statement and condition, so the
        // character at its end tells which side inner is on. In "if (auto r = next(); co_await
        // r.ready())" the second part ends at the parenthesis and declares nothing, so it still
        // counts as a condition.
        const auto [begin, end] = segment(open, inner);
        if (end < m_code.size() && m_code[end] == QLatin1Char(';'))
            return true;
        // Wants a type, a name and a single equals sign. The final [^=] keeps comparisons out:
        // "co_await x == y" would otherwise pass as a variable x of type co_await.
        static const QRegularExpression declaration(
            QStringLiteral("^\\s*(const\\s+)?[A-Za-z_][\\w:]*(\\s*<[^=]*>)?[\\s*&]+[A-Za-z_]\\w*\\s*=[^=]"));
        return declaration.match(m_code.mid(begin, end - begin)).hasMatch();
    }

    // Whether the statement that holds the co_await at `at` makes a lambda capturing anything by
    // copy. A lambda's body is a statement block of its own and is not read.
    bool holdsCopyingLambda(qsizetype at) const
    {
        // Climbs out of parentheses and square brackets until a block or file level encloses
        // inner, which then marks the outermost bracket of the statement around the co_await, or
        // the co_await itself when it is in none.
        qsizetype inner = at;
        qsizetype open = enclosingOpen(inner);
        while (open >= 0 && m_code[open] != QLatin1Char('{')) {
            inner = open;
            open = enclosingOpen(inner);
        }
        const qsizetype limit = open >= 0 && m_match[open] >= 0 ? m_match[open] : m_code.size();
        // From there the begin moves back to the end of the previous statement or the start of the
        // block, so a lambda written before the co_await in the same statement is seen as well.
        qsizetype begin = inner;
        while (begin - 1 > open && m_code[begin - 1] != QLatin1Char(';') &&
               m_code[begin - 1] != QLatin1Char('}') && m_code[begin - 1] != QLatin1Char('{'))
            begin = isCloser(begin - 1) && m_match[begin - 1] >= 0 ? m_match[begin - 1] : begin - 1;
        // Unlike operatorsIn, this walk enters parentheses, since a lambda is usually an argument
        // and may sit several calls deep. Only braces are jumped over, so a [id] inside a lambda's
        // body is not charged to the outer statement.
        for (qsizetype i = begin; i < limit && m_code[i] != QLatin1Char(';'); ++i) {
            if (m_code[i] == QLatin1Char('{') && m_match[i] > i) {
                i = m_match[i];
                continue;
            }
            if (m_code[i] != QLatin1Char('[') || m_match[i] <= i)
                continue;
            const qsizetype before = previousCode(i);
            // A lambda starts where a value is expected, after an opening parenthesis, a comma or
            // an equals sign. In "list[i]" the bracket follows a name, so it is a subscript and is
            // passed over.
            const QChar lead = before >= 0 ? m_code[before] : QChar();
            if (lead != QLatin1Char('(') && lead != QLatin1Char(',') && lead != QLatin1Char('='))
                continue;
            const qsizetype close = m_match[i];
            qsizetype after = close + 1;
            while (after < m_code.size() && m_code[after].isSpace())
                ++after;
            // A second test for a lambda: its capture list is followed by parameters, a body or
            // mutable.
            if (after >= m_code.size() ||
                (m_code[after] != QLatin1Char('(') && m_code[after] != QLatin1Char('{') &&
                 !m_code.mid(after).startsWith(QLatin1String("mutable"))))
                continue;
            // Entries are judged one by one. "&", "&n" and "this" copy no object; "=", "progress"
            // and "x = y" do, and one such entry is enough. An empty list captures nothing.
            for (QString capture : m_code.mid(i + 1, close - i - 1).split(QLatin1Char(','))) {
                capture = capture.trimmed();
                if (!capture.isEmpty() && !capture.startsWith(QLatin1Char('&')) &&
                    capture != QLatin1String("this"))
                    return true;
            }
            i = close;
        }
        return false;
    }

    // The shapes a co_await at `at` is written in, from its own expression out to its statement.
    QStringList formsAround(qsizetype at) const
    {
        bool conditional = false;
        bool logical = false;
        bool condition = false;
        bool argument = false;
        // Each round handles one bracket level: it reads the operators beside inner, classifies
        // the bracket around it, then makes that bracket the new inner. For "show(on ? co_await
        // a() : b)" the first round sets conditional and argument, and the second reaches the
        // statement and stops.
        qsizetype inner = at;
        while (true) {
            const qsizetype open = enclosingOpen(inner);
            const auto [begin, end] = segment(open, inner);
            operatorsIn(begin, end, &conditional, &logical);
            // A brace ends the walk after its own level was read. An await inside a lambda's body
            // is therefore not reported as an argument of the call that receives the lambda.
            if (open < 0 || m_code[open] == QLatin1Char('{'))
                break;
            if (m_code[open] == QLatin1Char('(')) {
                const Paren kind = parenKind(open);
                if (kind == Paren::condition) {
                    // A condition is not part of any larger expression, so the walk can end here
                    // whether or not the shape applies.
                    condition = !declaresInCondition(open, inner);
                    break;
                }
                if (kind == Paren::arguments)
                    argument = true;
                if (kind == Paren::other)
                    break;
            }
            inner = open;
        }
        QStringList forms;
        if (conditional)
            forms << kConditional;
        if (logical)
            forms << kLogical;
        if (condition)
            forms << kCondition;
        if (argument)
            forms << kArgument;
        return forms;
    }

    // A range that is no named object: a call's result or a braced list, made for the loop alone.
    // A named object's accessor without arguments ("result.data()", "sync->steps()") and
    // std::as_const of a name count as the object itself, as they answer a reference to it.
    static bool isTemporaryRange(QString range)
    {
        range = range.trimmed();
        // Needs at least one . or -> and empty parentheses. "ids.data()" passes as a view of ids,
        // while a bare "rows()" or "rows.of(x)" falls through and counts as a temporary.
        static const QRegularExpression viewOfNamed(
            QStringLiteral("^((std::as_const|qAsConst)\\s*\\([\\w.:>\\-\\s]*\\)|[A-Za-z_][\\w:]*((\\.|->)\\w+"
                           ")+\\s*\\(\\s*\\))$"));
        if (viewOfNamed.match(range).hasMatch())
            return false;
        // What is left is told by its last character: "rowsOf(a)" and "QStringList{a, b}" are
        // temporaries, a plain name such as "list" is not.
        return range.endsWith(QLatin1Char(')')) || range.endsWith(QLatin1Char('}'));
    }

    QStringList rangeForsOverTemporaries() const
    {
        QStringList found;
        static const QRegularExpression loop(QStringLiteral("\\bfor\\s*\\("));
        static const QRegularExpression await(QStringLiteral("\\bco_await\\b"));
        auto it = loop.globalMatch(m_code);
        while (it.hasNext()) {
            const auto match = it.next();
            // The pattern ends with the parenthesis, so its last character is the opener whose
            // partner closes the loop's head.
            const qsizetype open = match.capturedEnd() - 1;
            const qsizetype close = m_match[open];
            if (close < 0)
                continue;
            // The range-for's colon sits at the parenthesis' own level, alone (not "::").
            qsizetype colon = -1;
            // A semicolon means a classic for loop. The question mark stops the search as well,
            // since in "for (int i = r ? n : 0; ...)" the colon would otherwise pass for that of a
            // range. Nested brackets are skipped, and as i stays between open and close, both
            // neighbours exist.
            for (qsizetype i = open + 1; i < close && colon < 0; ++i) {
                if (isOpener(i) && m_match[i] > i)
                    i = m_match[i];
                else if (m_code[i] == QLatin1Char(';') || m_code[i] == QLatin1Char('?'))
                    break;
                else if (m_code[i] == QLatin1Char(':') && m_code[i - 1] != QLatin1Char(':') &&
                         m_code[i + 1] != QLatin1Char(':'))
                    colon = i;
            }
            if (colon < 0 || !isTemporaryRange(m_code.mid(colon + 1, close - colon - 1)))
                continue;
            // The body is either a braced block, ending at the partner of its brace, or a single
            // statement, ending at its semicolon.
            qsizetype bodyEnd = close + 1;
            while (bodyEnd < m_code.size() && m_code[bodyEnd].isSpace())
                ++bodyEnd;
            if (bodyEnd < m_code.size() && m_code[bodyEnd] == QLatin1Char('{') &&
                m_match[bodyEnd] > bodyEnd) {
                bodyEnd = m_match[bodyEnd];
            } else {
                // Brackets are jumped over here too, so the semicolons in the head of an inner for
                // loop do not end the body early.
                while (bodyEnd < m_code.size() && m_code[bodyEnd] != QLatin1Char(';'))
                    bodyEnd =
                        isOpener(bodyEnd) && m_match[bodyEnd] > bodyEnd ? m_match[bodyEnd] + 1 : bodyEnd + 1;
            }
            // Only the first co_await of the body is looked up, so a loop gives one finding
            // however many it awaits. Its position is relative to the cut-out text, hence the
            // offset added for lineOf.
            const auto inBody = await.match(m_code.mid(close + 1, bodyEnd - close));
            if (inBody.hasMatch())
                found << QStringLiteral("%1: co_await %2")
                             .arg(lineOf(close + 1 + inBody.capturedStart()))
                             .arg(kRangeFor);
        }
        return found;
    }

    // The blanked source, equal to the original in length and line breaks.
    QString m_code;
    // For each position of m_code the index of the partner bracket, or -1. A value greater than
    // its own index marks a matched opener, a smaller one a matched closer.
    QList<qsizetype> m_match;
};
} // namespace

class AwaitShapesTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void namesTheShapesGcc12GetsWrong_data();
    void namesTheShapesGcc12GetsWrong();
    void theTreeAwaitsOnlyInSafeShapes();
};

void AwaitShapesTest::namesTheShapesGcc12GetsWrong_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QStringList>("findings");
    // Has to produce exactly the text that findings() builds, as the test compares whole strings.
    const auto at = [](int line, const QString& form) {
        return QStringLiteral("%1: co_await %2").arg(line).arg(form);
    };

    // Two awaits in one expression give two findings, each with its own line.
    QTest::newRow("both branches awaited")
        << "const auto r = on ? co_await drop(id)\n               : co_await add(id);"
        << QStringList{at(1, kConditional), at(2, kConditional)};
    QTest::newRow("one branch awaited")
        << "auto r = on ? co_await add(id) : RequestResult<QString>();" << QStringList{at(1, kConditional)};
    QTest::newRow("awaited condition of ?:")
        << "const int n = (co_await count()).value() ? 1 : 2;" << QStringList{at(1, kConditional)};
    QTest::newRow("conditional inside an argument")
        << "show(on ? co_await a() : QString());" << QStringList{at(1, kConditional + "; " + kArgument)};
    QTest::newRow("awaited left of ||")
        << "const bool stop = !co_await allowed() || !self;" << QStringList{at(1, kLogical)};
    QTest::newRow("awaited right of && over two lines")
        << "const bool go = ready &&\n    (co_await check(QStringLiteral(\"a\"))).ok();"
        << QStringList{at(2, kLogical)};
    // Both shapes are reported because the operators of the condition are read before its
    // parenthesis is classified.
    QTest::newRow("awaited in an if with ||")
        << "if (!co_await LoginGuard::requireLogin()\n    || !self)\n    co_return;"
        << QStringList{at(1, kLogical + "; " + kCondition)};
    QTest::newRow("awaited as an if's condition")
        << "if (co_await store.contains(id)) {\n    done();\n}" << QStringList{at(1, kCondition)};
    QTest::newRow("awaited in a while's condition")
        << "while (!co_await next())\n    ++tries;" << QStringList{at(1, kCondition)};
    QTest::newRow("awaited value as an argument")
        << "guards.push_back(co_await lockFor(path).lock());" << QStringList{at(1, kArgument)};
    QTest::newRow("awaited beside a literal argument")
        << "report(QStringLiteral(\"失败：\"),\n       co_await reason(), {1, 2});"
        << QStringList{at(2, kArgument)};
    QTest::newRow("awaited in a constructor's arguments")
        << "const Entry entry(co_await fetch(id), name());" << QStringList{at(1, kArgument)};
    QTest::newRow("awaited in a range-for over a call")
        << "for (const Music& m : rowsOf(result, \"load\")) {\n    const SongPtr s = co_await "
           "findSong(m.id);\n}"
        << QStringList{at(2, kRangeFor)};
    QTest::newRow("awaited in a range-for over a braced list")
        << "for (const QString& p : QStringList{a, b})\n    co_await remove(p);"
        << QStringList{at(2, kRangeFor)};

    // From here on the rows are about lambda captures; those with an empty list are written close
    // to a reported shape and must stay silent.
    QTest::newRow("a copying lambda given to the awaited call")
        << "const QStringList failed = co_await move(a, b, [progress](qint64 n) {\n    progress->set(n);\n});"
        << QStringList{at(1, kCopyingLambda)};
    QTest::newRow("a copying lambda given to a call inside the awaited one")
        << "co_await QtConcurrent::run(pool(), wrap([=]() { return scan(root); }));"
        << QStringList{at(1, kCopyingLambda)};
    QTest::newRow("lambdas capturing by reference or this")
        << "co_await withDatabase(path(), [&](Database& db) { use(db); });\nco_await each(list, [this, &n]() "
           "{ "
           "++n; });"
        << QStringList{};
    // The lambda belongs to an earlier statement, and the backward walk stops at the semicolon
    // between them.
    QTest::newRow("a copying lambda named before the await")
        << "auto report = [progress](qint64 n) { progress->set(n); };\nco_await move(a, b, report);"
        << QStringList{};
    QTest::newRow("a copying lambda inside the body of an awaited one")
        << "co_await withDatabase(path(), [&](Database& db) -> QCoro::Task<> {\n    db.each([id](Row r) { "
           "keep(r, id); });\n    co_return;\n});"
        << QStringList{};

    QTest::newRow("awaited into a local, then picked")
        << "auto r = co_await add(id);\nconst QString t = r.success() ? r.data() : QString();"
        << QStringList{};
    QTest::newRow("awaited into a local per branch")
        << "RequestResult<QString> r;\nif (on)\n    r = co_await drop(id);\nelse\n    r = co_await add(id);"
        << QStringList{};
    QTest::newRow("awaited login into a local")
        << "const bool allowed = co_await LoginGuard::requireLogin();\nif (!allowed || !self)\n    co_return;"
        << QStringList{};
    // Arguments of the awaited call lie inside its own parentheses, not around the co_await, so
    // they add no shape.
    QTest::newRow("temporaries of the awaited call itself")
        << "const auto r = co_await post(QStringLiteral(\"/a/\") + QString::number(id), Params().add(\"k\", "
           "name()));"
        << QStringList{};
    // The && and the ?: belong to the lambda's body, which operatorsIn skips together with the
    // call's parentheses.
    QTest::newRow("awaited lambda argument of the awaited call")
        << "co_await withDatabase(path(), [&](Database& db) -> QCoro::Task<> {\n    if (a && b)\n        x = "
           "c ? 1 : 2;\n});"
        << QStringList{};
    QTest::newRow("co_return of an awaited call")
        << "co_return co_await self->deleteList(name(), id);" << QStringList{};
    QTest::newRow("not of an awaited bool")
        << "const bool missing = !co_await exists(path);" << QStringList{};
    QTest::newRow("range-for over a named list")
        << "for (const Music& m : std::as_const(replies))\n    co_await play(m);" << QStringList{};
    QTest::newRow("range-for over a named object's accessor")
        << "for (const auto& step : sync->steps())\n    co_await step(name);\nfor (qint64 id : ids.data())\n "
           "   co_await find(id);"
        << QStringList{};
    // Covers both exemptions of declaresInCondition: a declaration as the condition, and an await
    // in the init statement.
    QTest::newRow("declared in an if's condition")
        << "if (const SongPtr score = co_await loadScore())\n    show(score);\nif (auto r = co_await f(); "
           "r.ok())\n    use(r);"
        << QStringList{};
    QTest::newRow("awaited in an if's condition after its init statement")
        << "if (auto r = next(); co_await r.ready())\n    use(r);" << QStringList{at(1, kCondition)};
    QTest::newRow("classic for with a conditional start")
        << "for (int i = reversed ? n : 0; i != end; i += step)\n    co_await show(i);" << QStringList{};
    QTest::newRow("index loop over a reply")
        << "for (qsizetype i = 0; i < n && alive; ++i)\n    co_await find(i);" << QStringList{};
    // After blanking, no co_await is left here for the scanner to find.
    QTest::newRow("shapes in comments and texts")
        << "// a ? co_await x : co_await y\nshow(QStringLiteral(\"if (co_await x || y)\"));\n/* f(co_await "
           "x) */"
        << QStringList{};
    QTest::newRow("a static cast of the awaited value")
        << "const int n = static_cast<int>(co_await count());" << QStringList{};
}

void AwaitShapesTest::namesTheShapesGcc12GetsWrong()
{
    QFETCH(QString, source);
    QFETCH(QStringList, findings);
    QCOMPARE(AwaitScanner(source).findings(), findings);
}

void AwaitShapesTest::theTreeAwaitsOnlyInSafeShapes()
{
    // The macro must expand to a string literal, as QStringLiteral accepts nothing else. The
    // folders below are resolved against it, so the working directory does not matter.
    const QDir source(QStringLiteral(VELMORA_SOURCE_DIR));
    QStringList found;
    int awaitsRead = 0;
    for (const QString& folder :
         {QStringLiteral("app"), QStringLiteral("tools"), QStringLiteral("tests"), QStringLiteral("bench")}) {
        // A folder that does not exist simply yields no files; the count checked after the loops
        // is what exposes a wrong root.
        QDirIterator it(source.filePath(folder), {"*.h", "*.cpp"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString relative = source.relativeFilePath(path);
            QFile file(path);
            // A failed check returns from the test at once, so one unreadable file ends the scan
            // with its name as the message.
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(relative));
            const QString text = QString::fromUtf8(file.readAll());
            // Counts in the raw text, comments and literals included, so the number can exceed
            // what the scanner examines. It only shows that sources were really read.
            awaitsRead += int(text.count(QStringLiteral("co_await")));
            for (const QString& finding : AwaitScanner(text).findings())
                found << relative + QLatin1Char(':') + finding;
        }
    }
    // Without this lower bound an empty scan would find nothing wrong and pass.
    QVERIFY2(awaitsRead > 300, "too few co_await of the tree were read");
    // QtTest cuts a long message short, so every finding gets its own line first.
    for (const QString& finding : std::as_const(found))
        qWarning().noquote() << finding;
    QVERIFY2(found.isEmpty(),
             qPrintable(QStringLiteral("%1 co_await in shapes GCC 12 gets wrong").arg(found.size())));
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc output is included
// after it because the Q_OBJECT class is declared in this .cpp and not in a header.
QTEST_GUILESS_MAIN(AwaitShapesTest)
#include "tst_await_shapes.moc"
