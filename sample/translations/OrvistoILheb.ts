<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="he_IL">
<context>
    <name>CheckDAPage</name>
    <message>
        <source>WizardPage</source>
        <translation>דף אשף</translation>
    </message>
    <message>
        <source>Dummy</source>
        <translation>מציין מיקום</translation>
    </message>
    <message>
        <source>Setup Wizard</source>
        <translation>אשף ההתקנה</translation>
    </message>
</context>
<context>
    <name>ChoosePathPage</name>
    <message>
        <source>WizardPage</source>
        <translation>דף אשף</translation>
    </message>
    <message>
        <source>Dummy</source>
        <translation>מציין מיקום</translation>
    </message>
    <message>
        <source>Setup Wizard</source>
        <translation>אשף ההתקנה</translation>
    </message>
    <message>
        <source>Browse...</source>
        <translation>עיון...</translation>
    </message>
    <message>
        <source>Setup will install the %1 into the following folder:</source>
        <translation>תוכנית ההתקנה תתקין את %1 בתיקייה הבאה:</translation>
    </message>
    <message>
        <source>To continue, click Next. If you would like to select a different folder, click Browse.</source>
        <translation>כדי להמשיך, לחץ על &quot;הבא&quot;. כדי לבחור תיקייה אחרת, לחץ על &quot;עיון&quot;.</translation>
    </message>
    <message>
        <source>%1 MB of free space is required.</source>
        <translation>נדרשים ⁦%1 MB⁩ של שטח פנוי.</translation>
    </message>
</context>
<context>
    <name>DownloadDAPage</name>
    <message>
        <source>WizardPage</source>
        <translation>דף אשף</translation>
    </message>
    <message>
        <source>Dummy</source>
        <translation>ממלא מקום</translation>
    </message>
    <message>
        <source>Setup Wizard</source>
        <translation>אשף ההתקנה</translation>
    </message>
    <message>
        <source>Elapsed Time :</source>
        <translation>זמן שחלף:</translation>
    </message>
    <message>
        <source>00:00:00</source>
        <translation>00:00:00</translation>
    </message>
    <message>
        <source>Transfer Speed :</source>
        <translation>מהירות העברה:</translation>
    </message>
    <message>
        <source>%1 KB/s</source>
        <translation>⁦%1 KB/s⁩</translation>
    </message>
    <message>
        <source>Time Remaining :</source>
        <translation>זמן נותר:</translation>
    </message>
    <message>
        <source>--:--:--</source>
        <translation>--:--:--</translation>
    </message>
    <message>
        <source>Downloaded:</source>
        <translation>הורדו:</translation>
    </message>
    <message>
        <source>%1/%2 MB</source>
        <translation>⁦%1/%2 MB⁩</translation>
    </message>
    <message>
        <source>The Setup Wizard is downloading the %1. Please wait...</source>
        <translation>אשף ההתקנה מוריד את %1. אנא המתינו...</translation>
    </message>
    <message>
        <source>Download Completed!</source>
        <translation>ההורדה הושלמה!</translation>
    </message>
    <message>
        <source>An error occurred when trying to initiate the download process. Please exit the Setup Wizard, reboot your computer and try the installation again.</source>
        <translation>אירעה שגיאה בעת הניסיון להתחיל את ההורדה. אנא צאו מאשף ההתקנה, הפעילו מחדש את המחשב ונסו להתקין שוב.</translation>
    </message>
    <message>
        <source>There is not enough space in the location you&apos;ve chosen for the installation. Please free up some space and try again.</source>
        <translation>אין מספיק מקום פנוי במיקום שבחרתם להתקנה. אנא פנו מקום ונסו שוב.</translation>
    </message>
    <message>
        <source>Download progress</source>
        <translation>התקדמות ההורדה</translation>
    </message>
</context>
<context>
    <name>FinishPage</name>
    <message>
        <source>WizardPage</source>
        <translation>דף אשף</translation>
    </message>
    <message>
        <source>Dummy</source>
        <translation>מציין מיקום</translation>
    </message>
    <message>
        <source>Setup Wizard</source>
        <translation>אשף ההתקנה</translation>
    </message>
    <message>
        <source>Thank you! You have successfully installed the %1 onto your computer.</source>
        <translation>תודה! %1 הותקן בהצלחה במחשב שלך.</translation>
    </message>
</context>
<context>
    <name>GetTCDataPage</name>
    <message>
        <source>WizardPage</source>
        <translation>דף אשף</translation>
    </message>
    <message>
        <source>Dummy</source>
        <translation>מציין מיקום</translation>
    </message>
    <message>
        <source>Setup Wizard</source>
        <translation>אשף ההתקנה</translation>
    </message>
</context>
<context>
    <name>InstallDAPage</name>
    <message>
        <source>WizardPage</source>
        <translation>דף אשף</translation>
    </message>
    <message>
        <source>Dummy</source>
        <translation>מציין מיקום</translation>
    </message>
    <message>
        <source>Setup Wizard</source>
        <translation>אשף ההתקנה</translation>
    </message>
    <message>
        <source>Installing the %1...</source>
        <translation>מתקין את %1...</translation>
    </message>
    <message>
        <source>An error occurred when trying to install. Reboot your computer and try the installation again.</source>
        <translation>אירעה שגיאה בעת ניסיון ההתקנה. הפעל מחדש את המחשב ונסה להתקין שוב.</translation>
    </message>
    <message>
        <source>There is not enough space in the location you&apos;ve chosen for the installation. Please free up some space and try again.</source>
        <translation>אין מספיק מקום פנוי במיקום שבחרת להתקנה. פנה מעט מקום ונסה שוב.</translation>
    </message>
    <message>
        <source>Installation progress</source>
        <translation>התקדמות ההתקנה</translation>
    </message>
</context>
<context>
    <name>InstallProdPage</name>
    <message>
        <source>WizardPage</source>
        <translation>דף אשף</translation>
    </message>
    <message>
        <source>Dummy</source>
        <translation>מציין מיקום</translation>
    </message>
    <message>
        <source>Setup Wizard</source>
        <translation>אשף ההתקנה</translation>
    </message>
    <message>
        <source>Installing %1 plugin...</source>
        <translation>מתקין את התוסף %1...</translation>
    </message>
    <message>
        <source>An error occurred when trying to install. Reboot your computer and try the installation again.</source>
        <translation>אירעה שגיאה בעת ניסיון ההתקנה. הפעל מחדש את המחשב ונסה להתקין שוב.</translation>
    </message>
    <message>
        <source>There is not enough space in the location you&apos;ve chosen for the installation. Please free up some space and try again.</source>
        <translation>אין מספיק מקום פנוי במיקום שבחרת להתקנה. פנה מעט מקום ונסה שוב.</translation>
    </message>
    <message>
        <source>%1%2 is already installed on this computer.</source>
        <translation>%1%2 כבר מותקן במחשב זה.</translation>
    </message>
    <message>
        <source>Installation progress</source>
        <translation>התקדמות ההתקנה</translation>
    </message>
</context>
<context>
    <name>InstallRights</name>
    <message>
        <source>Administrator rights are needed to install. Start the setup again and enter an administrator&apos;s password when asked.</source>
        <translation>נדרשות הרשאות מנהל כדי להתקין. הפעל את ההתקנה מחדש והזן סיסמה של מנהל כשתתבקש.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>אישור</translation>
    </message>
</context>
<context>
    <name>InstallWizard</name>
    <message>
        <source>Setup Wizard</source>
        <translation>אשף ההתקנה</translation>
    </message>
    <message>
        <source>Setup is not completed.
Are you sure you want to cancel?</source>
        <translation>ההתקנה לא הושלמה.
האם אתה בטוח שברצונך לבטל?</translation>
    </message>
</context>
<context>
    <name>IntroPage</name>
    <message>
        <source>WizardPage</source>
        <translation>דף אשף</translation>
    </message>
    <message>
        <source>Dummy</source>
        <translation>מציין מיקום</translation>
    </message>
    <message>
        <source>Welcome to the %1%2 Setup Wizard</source>
        <translation>ברוכים הבאים לאשף ההתקנה של %1%2</translation>
    </message>
    <message>
        <source>This wizard will help you set up the %1%2 and install the necessary components onto your computer.
It is recommended that you close all other applications before continuing.
Click Next to continue, or Cancel to exit the Setup Wizard.</source>
        <translation>אשף זה יעזור לך להגדיר את %1%2 ולהתקין את הרכיבים הדרושים במחשב שלך.
מומלץ לסגור את כל היישומים האחרים לפני שתמשיך.
לחץ על &quot;הבא&quot; כדי להמשיך, או על &quot;ביטול&quot; כדי לצאת מאשף ההתקנה.</translation>
    </message>
    <message>
        <source>Change the language for the installation.</source>
        <translation>שנה את שפת ההתקנה.</translation>
    </message>
</context>
<context>
    <name>LicensePage</name>
    <message>
        <source>WizardPage</source>
        <translation>דף אשף</translation>
    </message>
    <message>
        <source>Dummy</source>
        <translation>ממלא מקום</translation>
    </message>
    <message>
        <source>Setup Wizard</source>
        <translation>אשף ההתקנה</translation>
    </message>
    <message>
        <source>You must agree to this End User License Agreement before you can use this software. Or click Cancel to abort the installation.</source>
        <translation>עליכם להסכים להסכם רישיון משתמש קצה זה לפני שתוכלו להשתמש בתוכנה. או לחצו על &quot;ביטול&quot; כדי לבטל את ההתקנה.</translation>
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
&lt;p align=&quot;center&quot; style=&quot; margin-top:0px; margin-bottom:12px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:10pt;&quot;&gt;הסכם רישיון למשתמש קצה והודעת פרטיות&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:6px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:9pt; font-weight:400;&quot;&gt;אנא קראו בעיון את הסכם רישיון משתמש הקצה (&quot;ההסכם&quot;) ואת הודעת הפרטיות שאחריו לפני שתתקינו את התוכנה או תשתמשו בה. הם מהווים הסכם מחייב בינכם לבין החברה המפרסמת את התוכנה (&quot;אנחנו&quot; או &quot;המפרסם&quot;).&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:6px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:9pt; font-weight:400;&quot;&gt;בלחיצה על &quot;אני מסכים&quot;, או בהתקנת התוכנה, העתקתה או שימוש בה בכל דרך אחרת, אתם מקבלים את כל תנאי ההסכם. אם אינכם מסכימים, לחצו על &quot;ביטול&quot;: התוכנה לא תותקן ואין להשתמש בה.&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:8px; margin-bottom:4px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:10pt;&quot;&gt;1. הגדרות&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:6px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:9pt; font-weight:400;&quot;&gt;&quot;התוכנה&quot; פירושה התוכנית שאתם עומדים להתקין, מנהל ההורדות שהיא נשענת עליו, כל הרכיבים, התוספים וקובצי הנתונים המצורפים אליהם וכל העדכונים שנספק לכם.&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:6px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:9pt; font-weight:400;&quot;&gt;&quot;מכשיר&quot; פירושו מחשב יחיד, פיזי או וירטואלי, שפועלת בו מערכת הפעלה הנתמכת על ידי התוכנה.&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:8px; margin-bottom:4px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:10pt;&quot;&gt;2. הענקת רישיון&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:6px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:9pt; font-weight:400;&quot;&gt;בכפוף לעמידתכם בהסכם זה, אנו מעניקים לכם רישיון אישי, שאינו בלעדי, שאינו ניתן להעברה ושניתן לביטול, להתקין עותק אחד של התוכנה בכל מכשיר שבבעלותכם או בשליטתכם ולהשתמש בו.&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:6px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:9pt; font-weight:400;&quot;&gt;מותר לכם ליצור עותק גיבוי אחד, ובלבד שיכלול את כל הודעות הבעלות שבמקור. התוכנה ניתנת ברישיון ואינה נמכרת; כל הזכויות שלא הוענקו במפורש שמורות.&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:8px; margin-bottom:4px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:10pt;&quot;&gt;3. הגבלות&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:6px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:9pt; font-weight:400;&quot;&gt;אין להשכיר, להשאיל, למכור או להעניק רישיון משנה לתוכנה, ואין להציע אותה לצד שלישי כשירות מאוחסן.&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:6px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:9pt; font-weight:400;&quot;&gt;אין לשנות את התוכנה, לבצע לה הידור לאחור או פירוק, או לנסות לגלות את קוד המקור שלה, אלא במידה שהדין החל מתיר זאת במפורש.&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:6px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:9pt; font-weight:400;&quot;&gt;אין להשתמש בתוכנה כדי להשיג, לאחסן או לשתף תכנים תוך הפרת זכויות של אחרים או הפרת החוק.&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:8px; margin-bottom:4px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:10pt;&quot;&gt;4. עדכונים ורכיבים נוספים&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:6px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:9pt; font-weight:400;&quot;&gt;התוכנה עשויה לבדוק מעת לעת אם קיימים עדכונים, ולהוריד ולהתקין אותם אוטומטית כדי לתקן תקלות, לשפר את האבטחה או להוסיף תכונות. חלק מהתכונות דורשות רכיבים נוספים, כגון מנהל ההורדות שאשף ההתקנה הזה מתקין.&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:8px; margin-bottom:4px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:10pt;&quot;&gt;5. הסתלקות מאחריות&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:6px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:9pt; font-weight:400;&quot;&gt;התוכנה ניתנת &quot;כמות שהיא&quot; וללא אחריות מכל סוג, מפורשת או משתמעת, ככל שהדין מתיר. איננו מתחייבים שהתוכנה תענה על צרכיכם או שתפעל ללא הפרעות וללא שגיאות. אנא גבו את הנתונים שלכם לפני ההתקנה.&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:8px; margin-bottom:4px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:10pt;&quot;&gt;6. הגבלת אחריות&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:6px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:9pt; font-weight:400;&quot;&gt;ככל שהדין מתיר, המפרסם וספקיו לא יישאו באחריות לנזק עקיף או תוצאתי, לאובדן רווחים או לאובדן נתונים הנובעים מהשימוש בתוכנה או מחוסר היכולת להשתמש בה.&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:8px; margin-bottom:4px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:10pt;&quot;&gt;7. תוקף וסיום&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:6px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:9pt; font-weight:400;&quot;&gt;הסכם זה בתוקף עד שיסתיים. תוכלו לסיים אותו בכל עת על ידי הסרת התוכנה. אם תפרו את תנאיו, זכויותיכם יפקעו אוטומטית.&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:8px; margin-bottom:4px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:10pt;&quot;&gt;8. הדין החל&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:6px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:9pt; font-weight:400;&quot;&gt;על הסכם זה חלים דיני המדינה שבה רשום משרדו של המפרסם. צרכנים נהנים מההגנה של הוראות החובה בדין של המדינה שבה הם גרים. אם הוראה כלשהי תימצא בטלה, שאר ההוראות יישארו בתוקף.&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:8px; margin-bottom:4px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:10pt;&quot;&gt;הודעת פרטיות&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:6px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:9pt; font-weight:400;&quot;&gt;בעת ההתקנה שומר אשף ההתקנה את השפה שבחרתם, את הגדרת המדינה, את גרסת מערכת ההפעלה ואת גרסאות הרכיבים המותקנים.&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:6px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:9pt; font-weight:400;&quot;&gt;בזמן השימוש התוכנה עשויה לשלוח מידע טכני, כגון גרסת התוכנה, דוחות שגיאה, הצלחת הורדות והתקנות וסטטיסטיקות שימוש אנונימיות. איננו אוספים את שמכם, את כתובתכם או את תוכן הקבצים שלכם.&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:6px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:9pt; font-weight:400;&quot;&gt;אנו משתמשים במידע כדי להפעיל את התוכנה, לספק עדכונים מתאימים ולתקן תקלות. איננו מוכרים את המידע שלכם ואיננו בונים ממנו פרופילים לפרסום.&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:6px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:9pt; font-weight:400;&quot;&gt;אנו משתפים מידע רק עם ספקי שירות הפועלים מטעמנו, או כאשר החוק מחייב זאת. מידע טכני נשמר לכל היותר עשרים וארבעה חודשים.&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:6px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:9pt; font-weight:400;&quot;&gt;תוכלו להפסיק את שליחת סטטיסטיקות השימוש בכל עת בהגדרות התוכנה. בהתאם למקום מגוריכם, עומדת לכם הזכות לעיין במידע, לתקנו, למחקו, להגביל את עיבודו ולקבלו בצורה ניידת, וכן להגיש תלונה לרשות להגנת הפרטיות.&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:6px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:9pt; font-weight:400;&quot;&gt;התוכנה אינה מיועדת לילדים מתחת לגיל שש עשרה. אנו רשאים לשנות הסכם זה והודעה זו; הנוסח המחייב הוא זה המוצג בעת ההתקנה או העדכון.&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:6px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:9pt; font-weight:400;&quot;&gt;לשאלות, אנא פנו אל המפרסם דרך אזור התמיכה באתר שלו או בדואר לכתובת משרדו הרשום.&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>End User License Agreement</source>
        <translation>הסכם רישיון למשתמש קצה</translation>
    </message>
</context>
<context>
    <name>NetworkErrorPage</name>
    <message>
        <source>WizardPage</source>
        <translation>דף אשף</translation>
    </message>
    <message>
        <source>Dummy</source>
        <translation>מציין מיקום</translation>
    </message>
    <message>
        <source>Setup Wizard</source>
        <translation>אשף ההתקנה</translation>
    </message>
    <message>
        <source>A connection error has occurred. Please make sure that your computer is connected to the Internet and that no applications are restricting communication through port 80 such as a firewall, anti-virus or anti-spyware application.</source>
        <translation>אירעה שגיאת חיבור. ודא שהמחשב שלך מחובר לאינטרנט ושאף יישום, כגון חומת אש, תוכנת אנטי-וירוס או תוכנה נגד רוגלות, אינו מגביל את התקשורת דרך יציאה 80.</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>I Agree</source>
        <translation>אני מסכים</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>ביטול</translation>
    </message>
    <message>
        <source>Finish</source>
        <translation>סיום</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>הבא</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>אישור</translation>
    </message>
    <message>
        <source>Reboot</source>
        <translation>הפעל מחדש</translation>
    </message>
</context>
<context>
    <name>SingleLineMsgBox</name>
    <message>
        <source>Setup Wizard</source>
        <translation>אשף ההתקנה</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>תווית טקסט</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>כן</translation>
    </message>
    <message>
        <source>No</source>
        <translation>לא</translation>
    </message>
</context>
<context>
    <name>WizardLog</name>
    <message>
        <source>The log files tell what went wrong:</source>
        <translation>קובצי היומן מספרים מה השתבש:</translation>
    </message>
</context>
<context>
    <name>ZFileDialog</name>
    <message>
        <source>Setup Wizard</source>
        <translation>אשף ההתקנה</translation>
    </message>
    <message>
        <source>Select a folder from the list below and click OK to continue</source>
        <translation>בחר תיקייה מהרשימה שלהלן ולחץ על &quot;אישור&quot; כדי להמשיך.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>אישור</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>ביטול</translation>
    </message>
</context>
</TS>
