// The launcher's fixed buffers: a text either fits whole or the buffer keeps what it had.
#include "textbuffer.h"

#include <QtTest>

// Tries PathBuffer at the edge of its room, where 259 characters fit and 260 do not. Qt Test calls
// each _data function before the test of the same name and runs that test once per row. The tests
// fill buffers of their own, so no text passes from one row to the next.
class TestTextBuffer : public QObject
{
    Q_OBJECT

private slots:
    void assignKeepsOldTextWhenTooLong_data();
    void assignKeepsOldTextWhenTooLong();
    void appendKeepsOldTextWhenTooLong_data();
    void appendKeepsOldTextWhenTooLong();
    void separatorAddedOnlyWhenMissing_data();
    void separatorAddedOnlyWhenMissing();
    void lastIndexOfAndTruncate();
};

void TestTextBuffer::assignKeepsOldTextWhenTooLong_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("fits");
    // An empty text counts as fitting: it must replace "/old", leaving size 0.
    QTest::newRow("empty") << 0 << true;
    QTest::newRow("259 characters") << 259 << true;
    QTest::newRow("260 characters") << 260 << false;
    QTest::newRow("1000 characters") << 1000 << false;
}

void TestTextBuffer::assignKeepsOldTextWhenTooLong()
{
    QFETCH(int, length);
    QFETCH(bool, fits);

    PathBuffer buffer;
    // Text put in beforehand shows whether a refused assign cleared or cut the buffer.
    QVERIFY(buffer.assign("/old"));
    const QByteArray text(length, 'x');
    QCOMPARE(buffer.assign(text.constData()), fits);
    const QByteArray expected = fits ? text : QByteArray("/old");
    QCOMPARE(QByteArray(buffer.c_str()), expected);
    // The comparison above stops at the first null character, so a wrong stored length shows only
    // here.
    QCOMPARE(buffer.size(), std::size_t(expected.size()));
}

void TestTextBuffer::appendKeepsOldTextWhenTooLong_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("added");
    QTest::addColumn<bool>("fits");
    QTest::newRow("ends at 259") << 200 << 59 << true;
    // 200 + 60 = 260, so none of the 60 may be added: the 200 stay alone, not filled up to 259.
    QTest::newRow("one past the end") << 200 << 60 << false;
    QTest::newRow("full buffer, one more") << 259 << 1 << false;
    QTest::newRow("full buffer, nothing more") << 259 << 0 << true;
}

void TestTextBuffer::appendKeepsOldTextWhenTooLong()
{
    QFETCH(int, start);
    QFETCH(int, added);
    QFETCH(bool, fits);

    PathBuffer buffer;
    const QByteArray first(start, 'a');
    QVERIFY(buffer.assign(first.constData()));
    // The temporary array lives until the call returns, so its pointer stays valid for append.
    QCOMPARE(buffer.append(QByteArray(added, 'b').constData()), fits);
    const QByteArray expected = fits ? first + QByteArray(added, 'b') : first;
    QCOMPARE(QByteArray(buffer.c_str()), expected);
    QCOMPARE(buffer.size(), std::size_t(expected.size()));
}

void TestTextBuffer::separatorAddedOnlyWhenMissing_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("empty") << QByteArray() << QByteArray("/");
    QTest::newRow("folder") << QByteArray("/opt/DA") << QByteArray("/opt/DA/");
    QTest::newRow("folder with separator") << QByteArray("/opt/DA/") << QByteArray("/opt/DA/");
    QTest::newRow("root") << QByteArray("/") << QByteArray("/");
}

void TestTextBuffer::separatorAddedOnlyWhenMissing()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, expected);

    PathBuffer buffer;
    QVERIFY(buffer.assign(text.constData()));
    // True is expected also when the text already ends in the separator and nothing is added.
    QVERIFY(buffer.appendSeparatorWhenMissing('/'));
    QCOMPARE(QByteArray(buffer.c_str()), expected);

    // A full buffer has no room for the separator.
    PathBuffer full;
    QVERIFY(full.assign(QByteArray(259, 'x').constData()));
    QVERIFY(!full.appendSeparatorWhenMissing('/'));
    QCOMPARE(full.size(), std::size_t(259));
}

void TestTextBuffer::lastIndexOfAndTruncate()
{
    PathBuffer buffer;
    QCOMPARE(buffer.lastIndexOf('/'), -1L);
    QVERIFY(buffer.assign("/opt/app/OrvistoWrapper.exe"));
    // Separators stand at 0, 4 and 8; cutting at the last one's index keeps the 8 characters
    // before it and drops the separator too.
    QCOMPARE(buffer.lastIndexOf('/'), 8L);
    buffer.truncate(8);
    QCOMPARE(QByteArray(buffer.c_str()), QByteArray("/opt/app"));
    // A length beyond the text's 8 characters must leave it as it is.
    buffer.truncate(100);
    QCOMPARE(QByteArray(buffer.c_str()), QByteArray("/opt/app"));
}

QTEST_APPLESS_MAIN(TestTextBuffer)
#include "tst_textbuffer.moc"
