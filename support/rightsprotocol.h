// The private channel between Orvisto, running as the user, and its rights helper, running
// as root (OrvistoHelper.exe, started through pkexec): one message a line, each line a word
// in capitals and its fields. A field is "=" followed by its UTF-8 text percent-encoded, so
// that it holds no blank, no line end and no control character on the wire. Lines are
// bounded in length; a line that breaks any rule is no message at all.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace RightsProtocol {

// The longest line either side writes or reads, its line end included.
constexpr qsizetype MaxLineLength = 16384;

// Requests from Orvisto. Each names one step that needs root's rights; the helper decides
// the programs and folders itself and takes from the fields only what the step names.
inline constexpr char Cleanup[] = "CLEANUP";                     // no field
inline constexpr char SaveRecord[] = "SAVE_RECORD";              // Download Manager folder
inline constexpr char RunSetup[] = "RUN_SETUP";                  // downloaded setup program
inline constexpr char RunDaExtension[] = "RUN_DA_EXTENSION";     // extension tool path
inline constexpr char RunBrevanta[] = "RUN_BREVANTA";            // no field
inline constexpr char RunProductExtension[] = "RUN_PRODUCT_EXTENSION"; // extension tool path
inline constexpr char StoreDaLanguage[] = "STORE_DA_LANGUAGE";   // configuration, language id
inline constexpr char StoreProductLanguage[] = "STORE_PRODUCT_LANGUAGE"; // configuration, language id
inline constexpr char PutProductConfig[] = "PUT_PRODUCT_CONFIG"; // configuration, product id
inline constexpr char Stop[] = "STOP";                           // no field
inline constexpr char Quit[] = "QUIT";                           // no field

// Answers and reports of the helper.
inline constexpr char Ready[] = "READY";           // the helper holds the lock and takes requests
inline constexpr char Busy[] = "BUSY";             // another installation holds the lock
inline constexpr char Done[] = "DONE";             // a step without a program: "0" done, "1" failed
inline constexpr char Started[] = "STARTED";       // the step's program runs
inline constexpr char NotStarted[] = "NOTSTARTED"; // it was refused or could not start
inline constexpr char Finished[] = "FINISHED";     // exit code, exit status (0 normal, 1 crashed)
inline constexpr char Log[] = "LOG";               // "D" or "W", the text of one log line

struct Message
{
    QByteArray word;
    QStringList fields;
};

// The line for a message, its line end included; empty when it would be too long or the word
// is no word of capitals and "_".
QByteArray encode(const QByteArray &word, const QStringList &fields = {});

// The message of one line without its line end; nullopt when the line breaks a rule: too
// long, a word that is not capitals and "_", a field that does not start with "=", holds
// anything but unreserved characters and "%" with two hexadecimal digits, is not valid
// UTF-8, or holds a NUL.
std::optional<Message> decode(const QByteArray &line);

// Takes the complete lines off the front of buffer (without their line ends). *overlong is
// set when the buffer holds more than MaxLineLength bytes without a line end: the peer
// breaks the protocol.
QList<QByteArray> takeLines(QByteArray &buffer, bool *overlong);

} // namespace RightsProtocol
