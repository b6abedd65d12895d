#pragma once

#include <QByteArray>
#include <QByteArrayView>

// The pieces of a received line around its command word. Cases take their
// target, parameters and trailing text out of `rest` themselves.
struct IrcLine {
    QByteArray line; // the whole line as received
    // Both point into `line`, which holds them alive.
    QByteArrayView prefixToken; // text before the command word, trimmed; empty when the word starts the line
    QByteArrayView prefixText;  // prefixToken without one leading ":" (nick!user@host for a user)
    // The part before the first "!" (trimmed, without one leading ":"); for a
    // prefix without "!" (a server name) the prefix token unchanged, ":" included.
    QByteArray nick;
    int commandIndex = -1; // index into CommandWords
    QByteArray rest;       // the line after the command word, leading blanks removed
};
