// Whether the running user may write what an installation writes: the install-path record
// below the common application data folder, and the Download Manager's folder inside the
// offered folder below the program files folder. Orvisto asks at start, so that a user
// without the rights learns it before the download, not after it.
#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>

class InstallRights
{
    Q_DECLARE_TR_FUNCTIONS(InstallRights)

public:
    // The folders an installation creates or writes into, in the order it does.
    static QStringList folders();

    // The first folder of folders() that the running user may not create or write into,
    // judged by trying the nearest folder that exists; empty when the user may write them all.
    static QString deniedFolder();

    // True when the user may install. Otherwise logs the folder and says in the skinned
    // message box, with OK alone, that administrator rights are needed; false once the user
    // closed it.
    static bool confirmOrExplain();

    InstallRights() = delete;
};
