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
    <name>DownloadDAPage</name>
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
        <source>Elapsed Time :</source>
        <translation>Verstrichene Zeit:</translation>
    </message>
    <message>
        <source>00:00:00</source>
        <translation>00:00:00</translation>
    </message>
    <message>
        <source>Transfer Speed :</source>
        <translation>Übertragungsrate:</translation>
    </message>
    <message>
        <source>%1 KB/s</source>
        <translation>%1 KB/s</translation>
    </message>
    <message>
        <source>Time Remaining :</source>
        <translation>Verbleibende Zeit:</translation>
    </message>
    <message>
        <source>--:--:--</source>
        <translation>--:--:--</translation>
    </message>
    <message>
        <source>Downloaded:</source>
        <translation>Heruntergeladen:</translation>
    </message>
    <message>
        <source>%1/%2 MB</source>
        <translation>%1/%2 MB</translation>
    </message>
    <message>
        <source>The Setup Wizard is downloading the %1. Please wait...</source>
        <translation>Der Setup-Assistent lädt %1 herunter. Bitte warten...</translation>
    </message>
    <message>
        <source>Download Completed!</source>
        <translation>Download abgeschlossen!</translation>
    </message>
    <message>
        <source>An error occurred when trying to initiate the download process. Please exit the Setup Wizard, reboot your computer and try the installation again.</source>
        <translation>Beim Starten des Downloads ist ein Fehler aufgetreten. Bitte beenden Sie den Setup-Assistenten, starten Sie Ihren Computer neu und versuchen Sie die Installation erneut.</translation>
    </message>
    <message>
        <source>There is not enough space in the location you&apos;ve chosen for the installation. Please free up some space and try again.</source>
        <translation>Am gewählten Installationsort ist nicht genügend Speicherplatz vorhanden. Bitte geben Sie Speicherplatz frei und versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>Download progress</source>
        <translation>Fortschritt des Downloads</translation>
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
    <name>GetTCDataPage</name>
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
    <message>
        <source>Installation progress</source>
        <translation>Fortschritt der Installation</translation>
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
    <message>
        <source>Installation progress</source>
        <translation>Fortschritt der Installation</translation>
    </message>
</context>
<context>
    <name>InstallRights</name>
    <message>
        <source>Administrator rights are needed to install. Start the setup again and enter an administrator&apos;s password when asked.</source>
        <translation>Zum Installieren sind Administratorrechte erforderlich. Starten Sie das Setup erneut und geben Sie das Kennwort eines Administrators ein, wenn Sie danach gefragt werden.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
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
    <name>LicensePage</name>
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
        <source>You must agree to this End User License Agreement before you can use this software. Or click Cancel to abort the installation.</source>
        <translation>Sie müssen diesem Endbenutzer-Lizenzvertrag zustimmen, bevor Sie diese Software verwenden können. Oder klicken Sie auf „Abbrechen“, um die Installation abzubrechen.</translation>
    </message>
    <message>
        <source>&lt;!DOCTYPE HTML PUBLIC &quot;-//W3C//DTD HTML 4.0//EN&quot; &quot;http://www.w3.org/TR/REC-html40/strict.dtd&quot;&gt;
&lt;html&gt;&lt;head&gt;&lt;meta name=&quot;qrichtext&quot; content=&quot;1&quot; /&gt;&lt;style type=&quot;text/css&quot;&gt;
p, li { white-space: pre-wrap; }
&lt;/style&gt;&lt;/head&gt;&lt;body style=&quot; font-family:&apos;Arial&apos;; font-size:16pt; font-weight:700; font-style:normal;&quot;&gt;
&lt;p align=&quot;center&quot; style=&quot; margin-top:0px; margin-bottom:12px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:10pt;&quot;&gt;END USER LICENSE AGREEMENT AND PRIVACY NOTICE&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:6px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:9pt; font-weight:400;&quot;&gt;Please read this End User License Agreement (&quot;Agreement&quot;) and the Privacy Notice that follows it carefully before you install or use the software. They form a legally binding agreement between you and the company that publishes the software (&quot;we&quot;, &quot;us&quot; or &quot;the Publisher&quot;).&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:6px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:9pt; font-weight:400;&quot;&gt;By clicking &quot;I Agree&quot;, or by installing, copying or otherwise using the software, you accept all terms of this Agreement. If you do not accept them, click Cancel: the software will not be installed and you may not use it.&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:6px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:9pt; font-weight:400;&quot;&gt;If you accept this Agreement on behalf of a company or another legal entity, you confirm that you have the authority to bind that entity to these terms.&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:8px; margin-bottom:4px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:10pt;&quot;&gt;1. DEFINITIONS&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:6px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:9pt; font-weight:400;&quot;&gt;&quot;Software&quot; means the program you are about to install, the download manager it relies on, any components, plug-ins, libraries and data files delivered with them, and all updates that we provide to you.&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:6px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:9pt; font-weight:400;&quot;&gt;&quot;Documentation&quot; means the help texts, descriptions and other explanatory material that we make available for the Software, whether printed, built into the Software or published online.&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:6px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:9pt; font-weight:400;&quot;&gt;&quot;Device&quot; means a single computer, whether physical or virtual, on which an operating system supported by the Software runs.&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:6px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:9pt; font-weight:400;&quot;&gt;&quot;Content&quot; means files, media and other material that you obtain, transfer or manage with the help of the Software.&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:8px; margin-bottom:4px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:10pt;&quot;&gt;2. GRANT OF LICENSE&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:6px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:9pt; font-weight:400;&quot;&gt;Subject to your compliance with this Agreement, we grant you a personal, non-exclusive, non-transferable and revocable license to install and use one copy of the Software on each Device that you own or control.&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:6px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:9pt; font-weight:400;&quot;&gt;You may use the Software for your personal purposes and for the internal purposes of your business, in accordance with the Documentation.&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:6px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:9pt; font-weight:400;&quot;&gt;You may make one copy of the Software for backup purposes only, provided that the copy keeps all notices of ownership contained in the original.&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:6px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:9pt; font-weight:400;&quot;&gt;The Software is licensed, not sold. We and our licensors reserve all rights that this Agreement does not expressly grant to you.&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:8px; margin-bottom:4px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:10pt;&quot;&gt;3. RESTRICTIONS&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:6px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:9pt; font-weight:400;&quot;&gt;You may not rent, lease, lend, sell, sublicense or otherwise distribute the Software, or provide it to third parties as a hosted service.&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:6px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:9pt; font-weight:400;&quot;&gt;You may not modify, translate, adapt or create derivative works based on the Software, except to the extent that applicable law expressly permits this despite this limitation.&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:6px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:9pt; font-weight:400;&quot;&gt;You may not decompile, disassemble or otherwise attempt to derive the source code of the Software, except where and only to the extent that applicable law allows it for the purpose of interoperability.&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:6px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:9pt; font-weight:400;&quot;&gt;You may not remove, alter or hide any notice of copyright, trademark or other proprietary right on or in the Software or the Documentation.&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:6px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:9pt; font-weight:400;&quot;&gt;You may not use the Software to obtain, store or share Content in violation of the rights of others or of any law that applies to you, including laws on copyright and data protection.&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:6px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:9pt; font-weight:400;&quot;&gt;You may not circumvent or disable any technical measure in the Software that protects it or the Content it handles.&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:8px; margin-bottom:4px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:10pt;&quot;&gt;4. UPDATES AND ADDITIONAL COMPONENTS&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:6px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:9pt; font-weight:400;&quot;&gt;The Software may check from time to time whether updates are available and may download and install them automatically, in order to correct errors, improve security or add features.&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:6px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:9pt; font-weight:400;&quot;&gt;Some features require additional components, such as the download manager that this setup installs. These components are part of the Software and are governed by this Agreement unless they come with terms of their own.&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:6px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:9pt; font-weight:400;&quot;&gt;We are not obliged to provide updates, support or maintenance. If we do provide them, this Agreement applies to them unless other terms are supplied with them.&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:8px; margin-bottom:4px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:10pt;&quot;&gt;5. THIRD-PARTY SOFTWARE AND SERVICES&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:6px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:9pt; font-weight:400;&quot;&gt;The Software may include components licensed by third parties under their own terms, including open source licenses. Those terms apply to the respective components and take precedence over this Agreement where they differ.&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:6px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:9pt; font-weight:400;&quot;&gt;The Software may give access to websites and services operated by third parties. We do not control them and are not responsible for their content, availability or privacy practices.&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:8px; margin-bottom:4px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:10pt;&quot;&gt;6. OWNERSHIP&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:6px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:9pt; font-weight:400;&quot;&gt;The Software, the Documentation and all copies of them are the property of the Publisher and its licensors and are protected by copyright laws and international treaties.&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:6px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:9pt; font-weight:400;&quot;&gt;All trademarks, service marks and trade names used in or with the Software belong to their respective owners. This Agreement grants you no right to use them.&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:8px; margin-bottom:4px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:10pt;&quot;&gt;7. TERM AND TERMINATION&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:6px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:9pt; font-weight:400;&quot;&gt;This Agreement remains in force until it is terminated. You may terminate it at any time by uninstalling the Software and destroying all copies in your possession.&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:6px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:9pt; font-weight:400;&quot;&gt;Your rights under this Agreement end automatically and without notice if you fail to comply with any of its terms. You must then stop using the Software and remove all copies of it.&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:6px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:9pt; font-weight:400;&quot;&gt;Sections 6 and 8 to 12 survive any termination of this Agreement.&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:8px; margin-bottom:4px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:10pt;&quot;&gt;8. DISCLAIMER OF WARRANTIES&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:6px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:9pt; font-weight:400;&quot;&gt;The Software is provided &quot;as is&quot; and &quot;as available&quot;, without warranty of any kind. To the maximum extent permitted by law, we disclaim all warranties, express or implied, including warranties of merchantability, fitness for a particular purpose and non-infringement.&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:6px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:9pt; font-weight:400;&quot;&gt;We do not warrant that the Software will meet your requirements, that it will run without interruption or error, or that every error will be corrected.&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:6px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:9pt; font-weight:400;&quot;&gt;You are responsible for backing up your data before installing the Software. You bear the entire risk as to the quality and performance of the Software.&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:6px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:9pt; font-weight:400;&quot;&gt;Some jurisdictions do not allow the exclusion of implied warranties, so some of the above exclusions may not apply to you. In that case, such warranties are limited to the shortest period permitted by law.&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:8px; margin-bottom:4px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:10pt;&quot;&gt;9. LIMITATION OF LIABILITY&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:6px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:9pt; font-weight:400;&quot;&gt;To the maximum extent permitted by law, neither the Publisher nor its suppliers shall be liable for any indirect, incidental, special or consequential damages, including loss of profits, data, goodwill or business interruption, arising out of the use of or the inability to use the Software.&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:6px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:9pt; font-weight:400;&quot;&gt;Our total liability under this Agreement shall not exceed the amount you paid for the Software, or ten US dollars if you obtained it free of charge.&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:6px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:9pt; font-weight:400;&quot;&gt;These limitations apply even if we have been advised of the possibility of such damages. They do not limit liability for death or personal injury caused by negligence, for fraud, or for any other liability that cannot be excluded by law.&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:8px; margin-bottom:4px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:10pt;&quot;&gt;10. EXPORT CONTROL&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:6px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:9pt; font-weight:400;&quot;&gt;You agree to comply with all export and import laws that apply to the Software, and not to export, re-export or use it in any country, for any person or for any purpose prohibited by those laws.&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:8px; margin-bottom:4px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:10pt;&quot;&gt;11. GOVERNING LAW&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:6px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:9pt; font-weight:400;&quot;&gt;This Agreement is governed by the laws of the country in which the Publisher has its registered office, without regard to its rules on conflicts of law.&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:6px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:9pt; font-weight:400;&quot;&gt;If you are a consumer, you keep the protection of the mandatory provisions of the law of the country in which you live.&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:8px; margin-bottom:4px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:10pt;&quot;&gt;12. GENERAL PROVISIONS&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:6px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:9pt; font-weight:400;&quot;&gt;This Agreement is the entire agreement between you and us concerning the Software and replaces all earlier agreements and understandings on the same subject.&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:6px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:9pt; font-weight:400;&quot;&gt;If any provision of this Agreement is held to be invalid or unenforceable, the remaining provisions stay in full force, and the invalid provision shall be replaced by a valid one that comes closest to its purpose.&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:6px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:9pt; font-weight:400;&quot;&gt;Our failure to enforce any right or provision of this Agreement shall not be deemed a waiver of that right or provision.&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:6px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:9pt; font-weight:400;&quot;&gt;You may not assign this Agreement without our prior written consent. We may assign it to a company that takes over the business to which the Software belongs.&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:8px; margin-bottom:4px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:10pt;&quot;&gt;PRIVACY NOTICE&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:6px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:9pt; font-weight:400;&quot;&gt;This Privacy Notice explains which information the Software and its setup program collect, why we collect it, and what choices you have. It forms part of the Agreement.&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:8px; margin-bottom:4px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:10pt;&quot;&gt;Information we collect&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:6px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:9pt; font-weight:400;&quot;&gt;During installation, the setup program records the language you choose, your country setting, the version of the operating system and the versions of the components it installs.&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:6px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:9pt; font-weight:400;&quot;&gt;While you use the Software, it may send technical information such as the Software version, error reports, the success or failure of downloads and installations, and anonymous usage statistics.&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:6px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:9pt; font-weight:400;&quot;&gt;The Software does not collect your name, postal address or payment details unless you provide them to us yourself, for example when you contact our support.&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:6px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:9pt; font-weight:400;&quot;&gt;The Software does not read or send the contents of the files you download, and it does not record the names of the files or the addresses of the websites you visit for any purpose other than performing the download you requested.&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:8px; margin-bottom:4px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:10pt;&quot;&gt;How we use information&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:6px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:9pt; font-weight:400;&quot;&gt;We use the information to install and operate the Software, to deliver updates suitable for your system, to show the Software in your language and to fix errors.&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:6px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:9pt; font-weight:400;&quot;&gt;We also use aggregated statistics to understand how the Software is used and to improve its quality, speed and reliability.&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:6px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:9pt; font-weight:400;&quot;&gt;We do not sell your personal information, and we do not use it for advertising profiles.&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:8px; margin-bottom:4px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:10pt;&quot;&gt;Sharing of information&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:6px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:9pt; font-weight:400;&quot;&gt;We share information only with service providers who host our servers, distribute updates or analyse error reports on our behalf. They may use it only for these purposes and must protect it.&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:6px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:9pt; font-weight:400;&quot;&gt;We may disclose information if the law requires it, or if this is necessary to protect the rights, property or safety of our users, the public or the Publisher.&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:6px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:9pt; font-weight:400;&quot;&gt;If the Publisher&apos;s business is merged with or sold to another company, information may be transferred as part of that transaction, subject to this Privacy Notice.&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:8px; margin-bottom:4px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:10pt;&quot;&gt;Storage and security&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:6px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:9pt; font-weight:400;&quot;&gt;We keep technical information only as long as it is needed for the purposes described above, and in any case for no longer than twenty-four months, unless the law requires us to keep it longer.&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:6px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:9pt; font-weight:400;&quot;&gt;We protect information with appropriate technical and organisational measures, such as encrypted connections and restricted access. No method of transmission or storage is completely secure, however.&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:6px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:9pt; font-weight:400;&quot;&gt;Information may be processed in countries other than your own. Where this happens, we ensure that it receives a level of protection equivalent to that required in your country.&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:8px; margin-bottom:4px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:10pt;&quot;&gt;Your choices and rights&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:6px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:9pt; font-weight:400;&quot;&gt;You may turn off the sending of usage statistics and error reports at any time in the settings of the Software.&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:6px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:9pt; font-weight:400;&quot;&gt;Depending on where you live, you may have the right to request access to the information we hold about you, to have it corrected or deleted, to restrict or object to its processing, and to receive it in a portable form.&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:6px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:9pt; font-weight:400;&quot;&gt;You also have the right to lodge a complaint with the data protection authority of your country.&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:8px; margin-bottom:4px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:10pt;&quot;&gt;Children&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:6px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:9pt; font-weight:400;&quot;&gt;The Software is not intended for children under the age of sixteen, and we do not knowingly collect information from them. If you believe that a child has provided us with personal information, please contact us so that we can delete it.&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:8px; margin-bottom:4px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:10pt;&quot;&gt;Changes to this Agreement and Notice&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:6px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:9pt; font-weight:400;&quot;&gt;We may change this Agreement and this Privacy Notice from time to time. The version that applies is the one shown when you install or update the Software. Where the law requires it, we will ask for your consent to changes.&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:8px; margin-bottom:4px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:10pt;&quot;&gt;Contact&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:6px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:9pt; font-weight:400;&quot;&gt;If you have any questions about this Agreement or about the way we handle your information, please contact the Publisher through the support section of its website or by post at its registered office.&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:6px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:9pt; font-weight:400;&quot;&gt;Thank you for choosing our software.&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;!DOCTYPE HTML PUBLIC &quot;-//W3C//DTD HTML 4.0//EN&quot; &quot;http://www.w3.org/TR/REC-html40/strict.dtd&quot;&gt;
&lt;html&gt;&lt;head&gt;&lt;meta name=&quot;qrichtext&quot; content=&quot;1&quot; /&gt;&lt;style type=&quot;text/css&quot;&gt;
p, li { white-space: pre-wrap; }
&lt;/style&gt;&lt;/head&gt;&lt;body style=&quot; font-family:&apos;Arial&apos;; font-size:16pt; font-weight:700; font-style:normal;&quot;&gt;
&lt;p align=&quot;center&quot; style=&quot; margin-top:0px; margin-bottom:12px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:10pt;&quot;&gt;ENDBENUTZER-LIZENZVERTRAG UND DATENSCHUTZHINWEIS&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:6px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:9pt; font-weight:400;&quot;&gt;Bitte lesen Sie diesen Endbenutzer-Lizenzvertrag („Vertrag“) und den anschließenden Datenschutzhinweis sorgfältig, bevor Sie die Software installieren oder verwenden. Sie bilden eine rechtlich verbindliche Vereinbarung zwischen Ihnen und dem Unternehmen, das die Software herausgibt („wir“ oder „der Herausgeber“).&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:6px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:9pt; font-weight:400;&quot;&gt;Indem Sie auf „Ich stimme zu“ klicken oder die Software installieren, kopieren oder anderweitig nutzen, erkennen Sie alle Bedingungen dieses Vertrags an. Wenn Sie nicht einverstanden sind, klicken Sie auf „Abbrechen“: Die Software wird dann nicht installiert, und Sie dürfen sie nicht verwenden.&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:8px; margin-bottom:4px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:10pt;&quot;&gt;1. BEGRIFFE&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:6px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:9pt; font-weight:400;&quot;&gt;„Software“ bezeichnet das Programm, das Sie installieren möchten, den Download-Manager, auf dem es aufbaut, alle mitgelieferten Komponenten, Erweiterungen und Datendateien sowie alle Aktualisierungen, die wir Ihnen bereitstellen.&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:6px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:9pt; font-weight:400;&quot;&gt;„Gerät“ bezeichnet einen einzelnen physischen oder virtuellen Computer, auf dem ein von der Software unterstütztes Betriebssystem läuft.&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:8px; margin-bottom:4px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:10pt;&quot;&gt;2. NUTZUNGSRECHT&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:6px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:9pt; font-weight:400;&quot;&gt;Sofern Sie diesen Vertrag einhalten, räumen wir Ihnen ein persönliches, nicht ausschließliches, nicht übertragbares und widerrufliches Recht ein, je eine Kopie der Software auf jedem Gerät zu installieren und zu nutzen, das Ihnen gehört oder das Sie kontrollieren.&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:6px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:9pt; font-weight:400;&quot;&gt;Sie dürfen eine Sicherungskopie anfertigen, sofern diese alle Eigentumshinweise des Originals enthält. Die Software wird lizenziert, nicht verkauft; alle nicht ausdrücklich gewährten Rechte bleiben vorbehalten.&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:8px; margin-bottom:4px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:10pt;&quot;&gt;3. EINSCHRÄNKUNGEN&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:6px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:9pt; font-weight:400;&quot;&gt;Sie dürfen die Software nicht vermieten, verleihen, verkaufen, unterlizenzieren oder Dritten als gehosteten Dienst anbieten.&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:6px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:9pt; font-weight:400;&quot;&gt;Sie dürfen die Software weder verändern noch dekompilieren, disassemblieren oder auf andere Weise ihren Quellcode ermitteln, soweit das anwendbare Recht dies nicht ausdrücklich erlaubt.&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:6px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:9pt; font-weight:400;&quot;&gt;Sie dürfen die Software nicht nutzen, um Inhalte unter Verletzung der Rechte anderer oder geltender Gesetze zu beschaffen, zu speichern oder weiterzugeben.&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:8px; margin-bottom:4px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:10pt;&quot;&gt;4. AKTUALISIERUNGEN UND ZUSATZKOMPONENTEN&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:6px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:9pt; font-weight:400;&quot;&gt;Die Software kann von Zeit zu Zeit nach Aktualisierungen suchen und diese automatisch herunterladen und installieren, um Fehler zu beheben, die Sicherheit zu verbessern oder Funktionen hinzuzufügen. Für einige Funktionen werden Zusatzkomponenten benötigt, etwa der Download-Manager, den dieses Setup installiert.&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:8px; margin-bottom:4px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:10pt;&quot;&gt;5. GEWÄHRLEISTUNGSAUSSCHLUSS&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:6px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:9pt; font-weight:400;&quot;&gt;Die Software wird ohne Mängelgewähr und ohne jede ausdrückliche oder stillschweigende Gewährleistung bereitgestellt, soweit dies gesetzlich zulässig ist. Wir sichern nicht zu, dass die Software Ihren Anforderungen entspricht oder ohne Unterbrechungen und Fehler läuft. Bitte sichern Sie Ihre Daten vor der Installation.&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:8px; margin-bottom:4px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:10pt;&quot;&gt;6. HAFTUNGSBESCHRÄNKUNG&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:6px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:9pt; font-weight:400;&quot;&gt;Soweit gesetzlich zulässig, haften weder der Herausgeber noch seine Lieferanten für mittelbare Schäden, Folgeschäden, entgangenen Gewinn oder Datenverlust, die aus der Nutzung oder der Unmöglichkeit der Nutzung der Software entstehen. Die Haftung für Vorsatz, grobe Fahrlässigkeit sowie für Schäden an Leben, Körper und Gesundheit bleibt unberührt.&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:8px; margin-bottom:4px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:10pt;&quot;&gt;7. LAUFZEIT UND KÜNDIGUNG&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:6px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:9pt; font-weight:400;&quot;&gt;Dieser Vertrag gilt, bis er beendet wird. Sie können ihn jederzeit beenden, indem Sie die Software deinstallieren. Verstoßen Sie gegen seine Bedingungen, enden Ihre Rechte automatisch.&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:8px; margin-bottom:4px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:10pt;&quot;&gt;8. ANWENDBARES RECHT&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:6px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:9pt; font-weight:400;&quot;&gt;Es gilt das Recht des Landes, in dem der Herausgeber seinen Sitz hat. Als Verbraucher behalten Sie den Schutz der zwingenden Vorschriften des Landes, in dem Sie leben. Sollte eine Bestimmung unwirksam sein, bleiben die übrigen Bestimmungen wirksam.&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:8px; margin-bottom:4px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:10pt;&quot;&gt;DATENSCHUTZHINWEIS&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:6px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:9pt; font-weight:400;&quot;&gt;Bei der Installation speichert das Setup die gewählte Sprache, Ihre Ländereinstellung, die Version des Betriebssystems und die Versionen der installierten Komponenten.&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:6px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:9pt; font-weight:400;&quot;&gt;Während der Nutzung kann die Software technische Informationen senden, etwa die Programmversion, Fehlerberichte, den Erfolg von Downloads und Installationen sowie anonyme Nutzungsstatistiken. Ihr Name, Ihre Anschrift und die Inhalte Ihrer Dateien werden nicht erfasst.&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:6px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:9pt; font-weight:400;&quot;&gt;Wir verwenden diese Informationen, um die Software zu betreiben, passende Aktualisierungen bereitzustellen und Fehler zu beheben. Wir verkaufen Ihre Daten nicht und erstellen daraus keine Werbeprofile.&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:6px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:9pt; font-weight:400;&quot;&gt;Wir geben Informationen nur an Dienstleister weiter, die in unserem Auftrag Server betreiben oder Fehlerberichte auswerten, oder wenn das Gesetz es verlangt. Technische Daten werden höchstens vierundzwanzig Monate aufbewahrt.&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:6px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:9pt; font-weight:400;&quot;&gt;Sie können das Senden von Nutzungsstatistiken jederzeit in den Einstellungen abschalten. Je nach Wohnort haben Sie das Recht auf Auskunft, Berichtigung, Löschung, Einschränkung der Verarbeitung und Datenübertragbarkeit sowie das Recht, sich bei einer Datenschutzbehörde zu beschweren.&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:6px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:9pt; font-weight:400;&quot;&gt;Die Software richtet sich nicht an Kinder unter sechzehn Jahren. Wir können diesen Vertrag und diesen Hinweis ändern; es gilt jeweils die Fassung, die bei der Installation oder Aktualisierung angezeigt wird.&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:6px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:9pt; font-weight:400;&quot;&gt;Bei Fragen wenden Sie sich bitte über den Support-Bereich seiner Website oder per Post an den Herausgeber.&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>End User License Agreement</source>
        <translation>Endbenutzer-Lizenzvertrag</translation>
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
    <name>WizardLog</name>
    <message>
        <source>The log files tell what went wrong:</source>
        <translation>Die Protokolldateien zeigen, was schiefging:</translation>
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
