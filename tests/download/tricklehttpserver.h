// A loopback server that answers every request with a header announcing a long body and then
// trickles the body out, two bytes a second: fast enough for the low-speed bound, so that
// only a time limit on the whole transfer ends it. Runs in the event loop of its thread.
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QPointer>
#include <QVariant>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

class TrickleHttpServer : public QTcpServer
{
public:
    TrickleHttpServer()
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = nextPendingConnection()) {
                ++m_connections;
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(socket); });
            }
        });
        listen(QHostAddress::LocalHost);
    }

    QString url(const QString &path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(serverPort()).arg(path);
    }

    int connections() const { return m_connections; }

private:
    void answer(QTcpSocket *socket)
    {
        const QByteArray request = socket->property("request").toByteArray() + socket->readAll();
        socket->setProperty("request", request);
        if (!request.contains("\r\n\r\n") || socket->property("answered").toBool())
            return;
        socket->setProperty("answered", true);
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 100000\r\n\r\n");
        auto *timer = new QTimer(socket);
        const QPointer<QTcpSocket> guarded(socket);
        connect(timer, &QTimer::timeout, socket, [guarded] {
            if (guarded && guarded->state() == QAbstractSocket::ConnectedState)
                guarded->write("<p");
        });
        timer->start(1000);
    }

    int m_connections = 0;
};
