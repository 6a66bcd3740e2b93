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
        <translation>נדרשים %1 MB של שטח פנוי.</translation>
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
