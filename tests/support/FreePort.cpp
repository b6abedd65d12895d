/*
 * Listens on port 0 for a system-chosen loopback port, returns it and releases it as the server
 * goes; 0 when listening fails.
 */
#include "FreePort.h"

#include <QHostAddress>
#include <QTcpServer>

quint16 freeLoopbackPort() {
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0))
        return 0;
    return server.serverPort();
}
