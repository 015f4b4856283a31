#include "JsonText.h"

#include <QJsonParseError>

#include <algorithm>

namespace {
// Qt's parsed form: an element of 16 bytes for every key and value, a
// container for every object and array, and the string contents (UTF-16,
// twice their length, when they hold escapes).
constexpr qint64 kValueBytes = 16;
constexpr qint64 kContainerBytes = 128;
}

qint64 jsontext::documentCost(const QByteArray& text, qint64 stopAbove)
{
    const char* p = text.constData();
    const qint64 n = text.size();
    qint64 cost = 0;
    for (qint64 i = 0; i < n && cost <= stopAbove;) {
        const char c = p[i];
        if (c == '"') {
            qint64 j = i + 1;
            bool escaped = false;
            while (j < n && p[j] != '"') {
                if (p[j] == '\\') {
                    escaped = true;
                    ++j;
                }
                ++j;
            }
            const qint64 length = std::min(j, n) - i - 1;
            cost += kValueBytes + (escaped ? 2 * length : length);
            i = j + 1;
        } else if (c == '{' || c == '[') {
            cost += kValueBytes + kContainerBytes;
            ++i;
        } else if ((c >= '0' && c <= '9') || c == '-' || c == 't' || c == 'f' || c == 'n') {
            // A number or literal: one value, however long its text.
            cost += kValueBytes;
            ++i;
            while (i < n && ((p[i] >= '0' && p[i] <= '9') || (p[i] >= 'a' && p[i] <= 'z') || p[i] == '.' || p[i] == '+'
                             || p[i] == '-' || p[i] == 'E'))
                ++i;
        } else {
            ++i;   // blanks and punctuation; anything else is the parser's to refuse
        }
    }
    return cost;
}

QJsonDocument jsontext::parse(const QByteArray& text, QString* error)
{
    const qint64 limit = qint64(text.size()) + kAllowanceBytes;
    if (documentCost(text, limit) > limit) {
        if (error)
            *error = QStringLiteral("too many values for a text of %1 bytes").arg(text.size());
        return {};
    }
    QJsonParseError perr;
    QJsonDocument doc = QJsonDocument::fromJson(text, &perr);
    if (doc.isNull() && error)
        *error = perr.errorString();
    return doc;
}
