/*
 * Turns messages into single text lines and back, refusing a malformed line whole rather than
 * repairing it. Incoming bytes pass through takeLines first, then line by line through decode,
 * which checks the word and each field. No state is kept between calls; an unfinished line stays
 * in the caller's buffer.
 */
#include "rightsprotocol.h"

#include <QStringDecoder>

namespace RightsProtocol {

namespace {

bool isWord(const QByteArray &word)
{
    if (word.isEmpty() || word.size() > 32)
        return false;
    for (const char c : word) {
        if (!((c >= 'A' && c <= 'Z') || c == '_'))
            return false;
    }
    return true;
}

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

bool isUnreserved(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
        || c == '_' || c == '~';
}

std::optional<QString> decodeField(const QByteArray &field)
{
    if (!field.startsWith('='))
        return std::nullopt;
    for (qsizetype i = 1; i < field.size(); ++i) {
        if (field[i] == '%') {
            // Both digits must lie inside the field: "=%4" has size 3, so at i = 1 the test 3 >= 3
            // refuses it.
            if (i + 2 >= field.size() || !isHexDigit(field[i + 1]) || !isHexDigit(field[i + 2]))
                return std::nullopt;
            i += 2;
        } else if (!isUnreserved(field[i])) {
            return std::nullopt;
        }
    }
    const QByteArray bytes = QByteArray::fromPercentEncoding(field.mid(1));
    if (bytes.contains('\0'))
        return std::nullopt;
    // Stateless makes a sequence cut off at the field's end an error instead of holding it for a
    // next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace

QByteArray encode(const QByteArray &word, const QStringList &fields)
{
    if (!isWord(word))
        return QByteArray();
    QByteArray line = word;
    for (const QString &field : fields)
        line += " =" + field.toUtf8().toPercentEncoding();
    line += '\n';
    return line.size() <= MaxLineLength ? line : QByteArray();
}

std::optional<Message> decode(const QByteArray &line)
{
    // The line end is already gone, so 16383 bytes is the most that passes, matching encode's
    // 16384 with it.
    if (line.size() >= MaxLineLength || line.isEmpty())
        return std::nullopt;
    const QList<QByteArray> parts = line.split(' ');
    Message message;
    message.word = parts.first();
    if (!isWord(message.word))
        return std::nullopt;
    // A doubled or trailing blank gives an empty part, which decodeField refuses; a lone "=" is a
    // valid empty field.
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const std::optional<QString> field = decodeField(parts[i]);
        if (!field)
            return std::nullopt;
        message.fields << *field;
    }
    return message;
}

// Only the unfinished rest is measured for *overlong; the length of complete lines is left to
// decode.
QList<QByteArray> takeLines(QByteArray &buffer, bool *overlong)
{
    QList<QByteArray> lines;
    qsizetype end;
    while ((end = buffer.indexOf('\n')) >= 0) {
        lines << buffer.left(end);
        buffer.remove(0, end + 1);
    }
    *overlong = buffer.size() >= MaxLineLength;
    return lines;
}

} // namespace RightsProtocol
