/*
 * Captures everything an IrcConnection reports so tests can assert on it. The constructor installs
 * a line handler and connects one lambda per signal. Each lambda updates a typed field, which is a
 * list, a counter or the last value seen, and also appends a short text to events. That way events
 * holds lines and signals interleaved in the order they arrived. The lambdas capture this without
 * a context object, so the recorder has to live as long as the connection can emit.
 */
#pragma once

#include "irc/IrcConnection.h"

#include <QByteArray>
#include <QList>
#include <QObject>

// Writes down, in order, everything a connection tells the rest of the
// program, and every line it hands to the line handler.
struct ConnectionRecorder {
    // One entry per report: "line ...", "status...", "caption ...", "busy" or "idle", "failure
    // ..." or "success ...", "sound N", or a bare signal name.
    QList<QByteArray> events;
    QList<QByteArray> lines;
    QList<QByteArray> statusTexts;
    QList<QByteArray> failures;
    QList<QByteArray> successes;
    int connectedCount = 0;
    int disconnectedCount = 0;
    int handledCount = 0;
    int reconnectCount = 0;
    bool busy = false;
    QByteArray caption;

    explicit ConnectionRecorder(IrcConnection& connection) {
        connection.setLineHandler([this](const QByteArray& line) {
            lines.append(line);
            events.append("line " + line);
        });
        QObject::connect(&connection, &IrcConnection::statusTextChanged, [this](const QByteArray& text) {
            statusTexts.append(text);
            // No blank is inserted because the status texts begin with one, so " Connecting..." is
            // recorded as "status Connecting...".
            events.append("status" + text);
        });
        QObject::connect(&connection, &IrcConnection::connectCaptionChanged, [this](const QByteArray& text) {
            caption = text;
            events.append("caption " + text);
        });
        QObject::connect(&connection, &IrcConnection::busyChanged, [this](bool on) {
            busy = on;
            events.append(on ? "busy" : "idle");
        });
        QObject::connect(&connection, &IrcConnection::serverMessage,
                         [this](const QByteArray& text, IrcConnection::MessageKind kind) {
                             // Every kind other than Failure is filed as a success.
                             const bool failure = kind == IrcConnection::MessageKind::Failure;
                             (failure ? failures : successes).append(text);
                             events.append((failure ? "failure " : "success ") + text);
                         });
        QObject::connect(&connection, &IrcConnection::soundRequested,
                         [this](int event) { events.append("sound " + QByteArray::number(event)); });
        QObject::connect(&connection, &IrcConnection::connected, [this] {
            ++connectedCount;
            events.append("connected");
        });
        QObject::connect(&connection, &IrcConnection::disconnected, [this] {
            ++disconnectedCount;
            events.append("disconnected");
        });
        QObject::connect(&connection, &IrcConnection::reconnectRequested, [this] {
            ++reconnectCount;
            events.append("reconnect");
        });
        QObject::connect(&connection, &IrcConnection::disconnectionHandled, [this] {
            ++handledCount;
            events.append("handled");
        });
        QObject::connect(&connection, &IrcConnection::userDisconnected, [this] { events.append("user disconnected"); });
    }

    // Searches only the lines handed to the handler, by substring; an empty list gives false.
    bool hasLineContaining(const QByteArray& part) const {
        for (const QByteArray& line : lines) {
            if (line.contains(part))
                return true;
        }
        return false;
    }
};
