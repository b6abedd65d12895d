#pragma once

#include "output/NickPrefixes.h"

#include <QByteArray>

// What the server announced about itself in its 005 replies, as far as
// channel modes are concerned: which statuses it knows (PREFIX) and which
// mode letters take a parameter (CHANMODES). Held by the connection for the
// length of one session.
class ServerSupport {
public:
    // Takes the tokens of one 005 reply (the text after the own nick); a
    // token that does not parse leaves the value it names as it was.
    void read005(const QByteArray& text);
    // Back to what a server that says nothing is assumed to have.
    void reset();

    const NickPrefixes& prefixes() const { return m_prefixes; }
    // Whether mode `letter` with `sign` ('+' or '-') consumes a parameter.
    bool takesParameter(char letter, char sign) const;

private:
    NickPrefixes m_prefixes;
    // CHANMODES groups: lists, always a parameter, a parameter only when set,
    // never a parameter.
    QByteArray m_listModes = "beI";
    QByteArray m_alwaysModes = "k";
    QByteArray m_setOnlyModes = "l";
    QByteArray m_flagModes = "imnpst";
};
