<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>CheckDAPage</name>
    <message>
        <source>WizardPage</source>
        <translation>Assistentenseite</translation>
    </message>
    <message>
        <source>Dummy</source>
        <translation>Platzhalter</translation>
    </message>
    <message>
        <source>Setup Wizard</source>
        <translation>Setup-Assistent</translation>
    </message>
</context>
<context>
    <name>ChoosePathPage</name>
    <message>
        <source>WizardPage</source>
        <translation>Assistentenseite</translation>
    </message>
    <message>
        <source>Dummy</source>
        <translation>Platzhalter</translation>
    </message>
    <message>
        <source>Setup Wizard</source>
        <translation>Setup-Assistent</translation>
    </message>
    <message>
        <source>Browse...</source>
        <translation>Durchsuchen...</translation>
    </message>
    <message>
        <source>Setup will install the %1 into the following folder:</source>
        <translation>Das Setup installiert den %1 in den folgenden Ordner:</translation>
    </message>
    <message>
        <source>To continue, click Next. If you would like to select a different folder, click Browse.</source>
        <translation>Mit „Weiter“ fahren Sie fort; mit „Durchsuchen“ wählen Sie einen anderen Ordner.</translation>
    </message>
    <message>
        <source>%1 MB of free space is required.</source>
        <translation>%1 MB freier Speicherplatz erforderlich.</translation>
    </message>
</context>
<context>
    <name>FinishPage</name>
    <message>
        <source>WizardPage</source>
        <translation>Assistentenseite</translation>
    </message>
    <message>
        <source>Dummy</source>
        <translation>Platzhalter</translation>
    </message>
    <message>
        <source>Setup Wizard</source>
        <translation>Setup-Assistent</translation>
    </message>
    <message>
        <source>Thank you! You have successfully installed the %1 onto your computer.</source>
        <translation>Vielen Dank! Sie haben %1 erfolgreich auf Ihrem Computer installiert.</translation>
    </message>
</context>
<context>
    <name>InstallDAPage</name>
    <message>
        <source>WizardPage</source>
        <translation>Assistentenseite</translation>
    </message>
    <message>
        <source>Dummy</source>
        <translation>Platzhalter</translation>
    </message>
    <message>
        <source>Setup Wizard</source>
        <translation>Setup-Assistent</translation>
    </message>
    <message>
        <source>Installing the %1...</source>
        <translation>%1 wird installiert...</translation>
    </message>
    <message>
        <source>An error occurred when trying to install. Reboot your computer and try the installation again.</source>
        <translation>Bei der Installation ist ein Fehler aufgetreten. Starten Sie Ihren Computer neu und versuchen Sie die Installation erneut.</translation>
    </message>
    <message>
        <source>There is not enough space in the location you&apos;ve chosen for the installation. Please free up some space and try again.</source>
        <translation>Am gewählten Installationsort ist nicht genügend Speicherplatz vorhanden. Bitte geben Sie etwas Speicherplatz frei und versuchen Sie es erneut.</translation>
    </message>
</context>
<context>
    <name>InstallProdPage</name>
    <message>
        <source>WizardPage</source>
        <translation>Assistentenseite</translation>
    </message>
    <message>
        <source>Dummy</source>
        <translation>Platzhalter</translation>
    </message>
    <message>
        <source>Setup Wizard</source>
        <translation>Setup-Assistent</translation>
    </message>
    <message>
        <source>Installing %1 plugin...</source>
        <translation>Die Erweiterung %1 wird installiert...</translation>
    </message>
    <message>
        <source>An error occurred when trying to install. Reboot your computer and try the installation again.</source>
        <translation>Bei der Installation ist ein Fehler aufgetreten. Starten Sie Ihren Computer neu und versuchen Sie die Installation erneut.</translation>
    </message>
    <message>
        <source>There is not enough space in the location you&apos;ve chosen for the installation. Please free up some space and try again.</source>
        <translation>Am gewählten Installationsort ist nicht genügend Speicherplatz vorhanden. Bitte geben Sie etwas Speicherplatz frei und versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>%1%2 is already installed on this computer.</source>
        <translation>%1%2 ist auf diesem Computer bereits installiert.</translation>
    </message>
</context>
<context>
    <name>InstallWizard</name>
    <message>
        <source>Setup Wizard</source>
        <translation>Setup-Assistent</translation>
    </message>
    <message>
        <source>Setup is not completed.
Are you sure you want to cancel?</source>
        <translation>Das Setup ist nicht abgeschlossen.
Möchten Sie wirklich abbrechen?</translation>
    </message>
</context>
<context>
    <name>IntroPage</name>
    <message>
        <source>WizardPage</source>
        <translation>Assistentenseite</translation>
    </message>
    <message>
        <source>Dummy</source>
        <translation>Platzhalter</translation>
    </message>
    <message>
        <source>Welcome to the %1%2 Setup Wizard</source>
        <translation>Willkommen beim Setup-Assistenten für %1%2</translation>
    </message>
    <message>
        <source>This wizard will help you set up the %1%2 and install the necessary components onto your computer.
It is recommended that you close all other applications before continuing.
Click Next to continue, or Cancel to exit the Setup Wizard.</source>
        <translation>Dieser Assistent hilft Ihnen, %1%2 einzurichten und die erforderlichen Komponenten auf Ihrem Computer zu installieren.
Es wird empfohlen, alle anderen Anwendungen zu schließen, bevor Sie fortfahren.
Klicken Sie auf „Weiter“, um fortzufahren, oder auf „Abbrechen“, um den Setup-Assistenten zu beenden.</translation>
    </message>
    <message>
        <source>Change the language for the installation.</source>
        <translation>Sprache für die Installation ändern.</translation>
    </message>
</context>
<context>
    <name>NetworkErrorPage</name>
    <message>
        <source>WizardPage</source>
        <translation>Assistentenseite</translation>
    </message>
    <message>
        <source>Dummy</source>
        <translation>Platzhalter</translation>
    </message>
    <message>
        <source>Setup Wizard</source>
        <translation>Setup-Assistent</translation>
    </message>
    <message>
        <source>A connection error has occurred. Please make sure that your computer is connected to the Internet and that no applications are restricting communication through port 80 such as a firewall, anti-virus or anti-spyware application.</source>
        <translation>Es ist ein Verbindungsfehler aufgetreten. Bitte stellen Sie sicher, dass Ihr Computer mit dem Internet verbunden ist und dass keine Anwendung wie eine Firewall, ein Virenschutz- oder Anti-Spyware-Programm die Kommunikation über Port 80 einschränkt.</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>I Agree</source>
        <translation>Ich stimme zu</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Finish</source>
        <translation>Fertig stellen</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Weiter</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Reboot</source>
        <translation>Neu starten</translation>
    </message>
</context>
<context>
    <name>SingleLineMsgBox</name>
    <message>
        <source>Setup Wizard</source>
        <translation>Setup-Assistent</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>Textfeld</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Ja</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Nein</translation>
    </message>
</context>
<context>
    <name>ZFileDialog</name>
    <message>
        <source>Setup Wizard</source>
        <translation>Setup-Assistent</translation>
    </message>
    <message>
        <source>Select a folder from the list below and click OK to continue</source>
        <translation>Wählen Sie einen Ordner aus der Liste und klicken Sie auf „OK“, um fortzufahren.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
</TS>
