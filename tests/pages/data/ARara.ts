<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ar">
<context>
    <name>IntroPage</name>
    <message>
        <source>Welcome to the %1%2 Setup Wizard</source>
        <translation>مرحبا بك في معالج إعداد %1%2</translation>
    </message>
</context>
<context>
    <name>GetTCDataPage</name>
    <message>
        <source>WizardPage</source>
        <translation>صفحة الشروط</translation>
    </message>
    <message>
        <source>Setup Wizard</source>
        <translation>جلب الشروط</translation>
    </message>
</context>
<context>
    <name>CheckDAPage</name>
    <message>
        <source>Setup Wizard</source>
        <translation>فحص مدير التنزيل</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Next</source>
        <translation>التالي</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>إلغاء</translation>
    </message>
</context>
</TS>
