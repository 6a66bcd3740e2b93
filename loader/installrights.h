// Whether the running user may write what an installation writes: the install-path record
// below the common application data folder, and the Download Manager's folder inside the
// offered folder below the program files folder. Orvisto asks at start, so that a user
// without the rights learns it before the download, not after it. An ordinary user gets them
// for the rights helper, never for the window: see acquire().
#pragma once

#include <memory>

#include <QCoreApplication>
#include <QString>
#include <QStringList>

class RightsHelperClient;

class InstallRights
{
    Q_DECLARE_TR_FUNCTIONS(InstallRights)

public:
    // The folders an installation creates or writes into, in the order it does.
    static QStringList folders();

    // The first folder of folders() that the running user may not create or write into,
    // judged by trying the nearest folder that exists; empty when the user may write them all.
    static QString deniedFolder();

    enum class Outcome {
        Granted,       // the steps can be performed (by Orvisto, or by the helper)
        OtherInstance, // the helper found another installation holding the machine-wide lock
        Denied,        // the user was told that administrator rights are needed
    };

    // True when the user may install as things are; otherwise, for an ordinary user, starts the
    // rights helper through pkexec into helper. Once it runs, Orvisto works in the system's
    // own folders as the helper does (the ZANDREL_ folder settings no longer count) and every
    // privileged step goes to the helper. A missing pkexec or helper, a dismissed prompt, a
    // refusal or no polkit agent: the folder is logged and the skinned message box says, with
    // OK alone, that administrator rights are needed.
    static Outcome acquire(std::unique_ptr<RightsHelperClient> &helper);

    InstallRights() = delete;

private:
    // Logs the folder and says in the skinned message box, with OK alone, that administrator
    // rights are needed.
    static void explainMissingRights(const QString &denied);
};
