#include "temporarydir.h"

#include "logging.h"
#include "platform.h"

#include <QDebug>

QString TemporaryDir::open()
{
    // mkdtemp makes the folder private and never reuses a name someone else planted.
    const QString prefix = QStringLiteral("qt_temp.");
    const QString folder = Platform::makePrivateTempDir(prefix);
    if (folder.isEmpty()) {
        const QString temp = Platform::tempPath();
        qWarning() << "[TemporaryDir::open] Failed to make the temporary directory"
                   << quoted((temp.isEmpty() ? QString() : temp + QLatin1Char('/')) + prefix
                             + QLatin1String("XXXXXX"));
        return QString();
    }
    return folder;
}
