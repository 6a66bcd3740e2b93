// A loopback relay that stands in for a flaky network: it passes each connection on to a
// port on 127.0.0.1 and cuts the connections the command line names after a given number of
// bytes of the answer (TLS and all, as a broken network would), or lets them stall there.
//
//   cutproxy TARGET_PORT PORT_FILE [CUT...]
//
// The k-th CUT applies to the k-th connection: the number of answer bytes passed on before
// both sides are closed, "sN" for N bytes after which nothing more is passed on while the
// connection stays open (a network gone silent), or "-" for none. Later connections pass
// untouched. Once it listens, the proxy writes its port to PORT_FILE (through a rename, so a
// reader never sees half of it). Standard output tells "connection K" for each connection,
// "cut K after N bytes" for each cut and "stall K after N bytes" for each stall. It runs
// until it is ended by a signal.
#include <QCoreApplication>
#include <QFile>
#include <QHostAddress>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>

#include <cstdio>

namespace {

// One relayed connection; it deletes itself once either side has gone.
class Relay : public QObject
{
public:
    Relay(QTcpSocket *client, quint16 target, qint64 cut, bool stall, int number, QObject *parent)
        : QObject(parent)
        , m_client(client)
        , m_upstream(new QTcpSocket(this))
        , m_cut(cut)
        , m_stall(stall)
        , m_number(number)
    {
        m_client->setParent(this);
        connect(m_client, &QTcpSocket::readyRead, this, &Relay::forwardRequest);
        connect(m_upstream, &QTcpSocket::connected, this, &Relay::forwardRequest);
        connect(m_upstream, &QTcpSocket::readyRead, this, &Relay::forwardAnswer);
        connect(m_client, &QTcpSocket::disconnected, this, &Relay::finish);
        connect(m_upstream, &QTcpSocket::disconnected, this, &Relay::finish);
        connect(m_client, &QTcpSocket::errorOccurred, this, &Relay::finish);
        connect(m_upstream, &QTcpSocket::errorOccurred, this, &Relay::finish);
        m_upstream->connectToHost(QHostAddress::LocalHost, target);
    }

private:
    void forwardRequest()
    {
        if (m_upstream->state() == QAbstractSocket::ConnectedState)
            m_upstream->write(m_client->readAll());
    }

    void forwardAnswer()
    {
        if (m_stalled) {
            m_upstream->readAll();
            return;
        }
        QByteArray bytes = m_upstream->readAll();
        if (m_cut >= 0)
            bytes.truncate(qMax<qint64>(m_cut - m_passed, 0));
        m_client->write(bytes);
        m_passed += bytes.size();
        if (m_cut < 0 || m_passed < m_cut)
            return;
        if (m_stall) {
            m_stalled = true;
            std::printf("stall %d after %lld bytes\n", m_number, static_cast<long long>(m_passed));
            std::fflush(stdout);
            return;
        }
        std::printf("cut %d after %lld bytes\n", m_number, static_cast<long long>(m_passed));
        std::fflush(stdout);
        finish();
    }

    void finish()
    {
        if (m_finished)
            return;
        m_finished = true;
        m_client->disconnect(this);
        m_upstream->disconnect(this);
        // What was passed on still reaches the client before the connection closes.
        m_upstream->abort();
        m_client->disconnectFromHost();
        if (m_client->state() == QAbstractSocket::UnconnectedState)
            deleteLater();
        else
            connect(m_client, &QTcpSocket::disconnected, this, &QObject::deleteLater);
    }

    QTcpSocket *const m_client;
    QTcpSocket *const m_upstream;
    const qint64 m_cut;
    const bool m_stall;
    const int m_number;
    bool m_stalled = false;
    qint64 m_passed = 0;
    bool m_finished = false;
};

bool writePortFile(const QString &path, quint16 port)
{
    QFile file(path + QStringLiteral(".new"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    file.write(QByteArray::number(port) + '\n');
    file.close();
    return QFile::rename(file.fileName(), path) || (QFile::remove(path) && QFile::rename(file.fileName(), path));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() < 3) {
        std::fprintf(stderr, "usage: cutproxy TARGET_PORT PORT_FILE [CUT|sSTALL|-]...\n");
        return 2;
    }
    const quint16 target = quint16(arguments.at(1).toUInt());
    QList<qint64> cuts;
    QList<bool> stalls;
    for (qsizetype i = 3; i < arguments.size(); ++i) {
        const QString cut = arguments.at(i);
        stalls << cut.startsWith(QLatin1Char('s'));
        cuts << (cut == QLatin1String("-") ? -1 : cut.mid(stalls.last() ? 1 : 0).toLongLong());
    }

    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost) || !writePortFile(arguments.at(2), server.serverPort())) {
        std::fprintf(stderr, "cutproxy: cannot listen\n");
        return 1;
    }
    int connections = 0;
    QObject::connect(&server, &QTcpServer::newConnection, &server, [&] {
        while (QTcpSocket *client = server.nextPendingConnection()) {
            ++connections;
            std::printf("connection %d\n", connections);
            std::fflush(stdout);
            const qint64 cut = connections <= cuts.size() ? cuts.at(connections - 1) : -1;
            const bool stall = connections <= stalls.size() && stalls.at(connections - 1);
            new Relay(client, target, cut, stall, connections, &server);
        }
    });
    return app.exec();
}
