<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>IntroPage</name>
    <message>
        <source>Welcome to the %1%2 Setup Wizard</source>
        <translation>Willkommen beim Einrichtungsassistenten für %1%2</translation>
    </message>
    <message>
        <source>This wizard will help you set up the %1%2 and install the necessary components onto your computer.
It is recommended that you close all other applications before continuing.
Click Next to continue, or Cancel to exit the Setup Wizard.</source>
        <translation>Dieser Assistent richtet %1%2 auf Ihrem Computer ein.</translation>
    </message>
    <message>
        <source>Change the language for the installation.</source>
        <translation>Sprache der Installation ändern.</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Next</source>
        <translation>Weiter</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>FinishPage</name>
    <message>
        <source>Thank you! You have successfully installed the %1 onto your computer.</source>
        <translation>Danke! Die %1 ist jetzt auf Ihrem Computer installiert.</translation>
    </message>
</context>
</TS>
