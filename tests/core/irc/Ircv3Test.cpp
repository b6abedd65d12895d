// Today's protocol additions: message tags and server time, capability
// negotiation with the SASL login, batches, the echo of our own messages,
// members going away, and remembered TLS-only (STS) servers.
#include "HandlerHarness.h"
#include "irc/CapNegotiation.h"
#include "irc/Ircv3Session.h"
#include "irc/LineDispatch.h"
#include "irc/MessageTags.h"
#include "irc/StsPolicies.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

// Turns a UTC calendar time into milliseconds since the epoch, so expected server times can be
// written as fields; for example, the "+02:00" case below expects utcMs(2026, 12, 13, 8, 0, 0),
// the 10:00 wall time moved back two hours.
qint64 utcMs(int y, int mo, int d, int h, int mi, int s, int ms = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC).toMSecsSinceEpoch();
}

// Each case gives a raw line, the text take() must return once the "@" section is removed, and tag
// values to check. The cases cover \s, \:, \\, \r and \n escapes, a duplicate key where the later
// value wins, a dangling backslash that is dropped, and an unknown escape that keeps its letter.
TEST(MessageTagsTest, TagsAreTakenOffAndUnescaped) {
    struct Case {
        QByteArray wire;
        QByteArray rest;
        QList<std::pair<QByteArray, QByteArray>> tags; // expected values
    };
    // In the "@;;=v;a=1   PING" case the run of spaces after the tags is skipped too, so the rest
    // starts at "PING".
    const Case cases[] = {
        {"@a=1;b=x\\sy\\:z\\\\w\\r\\n :n!u@h PRIVMSG #c :hi",
         ":n!u@h PRIVMSG #c :hi",
         {{"a", "1"}, {"b", "x y;z\\w\r\n"}}},
        {"@flag;+client=v PING :x", "PING :x", {{"flag", ""}, {"+client", "v"}}},
        {"@a=1;a=2 PING :x", "PING :x", {{"a", "2"}}},              // the last one counts
        {"@a=bad\\ PING :x", "PING :x", {{"a", "bad"}}},            // a lone backslash at the end goes
        {"@a=\\q PING :x", "PING :x", {{"a", "q"}}},                // an unknown escape keeps its letter
        {"@;;=v;a=1   PING :x", "PING :x", {{"a", "1"}, {"", ""}}}, // empty keys are nothing
        {"@only-tags", "", {}},                                     // no message: nothing to handle
        {"PING :x", "PING :x", {}},
    };
    for (const Case& c : cases) {
        MessageTags tags;
        EXPECT_EQ(MessageTags::take(c.wire, tags).toByteArray(), c.rest) << c.wire.constData();
        for (const auto& [key, value] : c.tags) {
            // An empty expected key is checked with contains() rather than value(), so any stored
            // empty key fails the test even though its value would also be empty.
            if (key.isEmpty())
                EXPECT_FALSE(tags.contains("")) << c.wire.constData();
            else
                EXPECT_EQ(tags.value(key), value) << c.wire.constData() << " " << key.constData();
        }
    }
    MessageTags tags;
    // The section after '@' is kMostTagBytes + 10 bytes long, past the limit: take() must still
    // skip to the first space and hand back the message, with no tags read.
    const QByteArray huge = '@' + QByteArray(MessageTags::kMostTagBytes + 10, 'a') + " PRIVMSG #c :still here";
    EXPECT_EQ(MessageTags::take(huge, tags).toByteArray(), "PRIVMSG #c :still here");
    EXPECT_TRUE(tags.isEmpty()) << "an over-long section is not read, the line behind it is";
    // The round trip covers every escaped character at once: ';', ' ', '\\', CR and LF.
    EXPECT_EQ(MessageTags::unescape(MessageTags::escape("a; b\\c\r\n")), "a; b\\c\r\n");
}

// A fraction ".1" counts as 100 ms, and an offset such as +02:00 is subtracted to reach UTC. The
// older "t" tag accepts both epoch seconds, multiplied by 1000, and the ISO form. Month 13, words,
// trailing junk, negative seconds and a missing tag all give no time.
TEST(MessageTagsTest, ServerTimeIsReadFromTheTimeTagOrTheOldBouncerTag) {
    struct Case {
        QByteArray tags;
        // -1 works as a sentinel only because the check compares value_or(-1), and no valid case
        // is ever before the epoch.
        qint64 expected; // -1: no time
    };
    const Case cases[] = {
        {"@time=2011-10-19T16:40:51.620Z", utcMs(2011, 10, 19, 16, 40, 51, 620)},
        {"@time=2026-12-13T23:59:59Z", utcMs(2026, 12, 13, 23, 59, 59)},
        {"@time=2026-12-13T10:00:00.1Z", utcMs(2026, 12, 13, 10, 0, 0, 100)},
        {"@time=2026-12-13T10:00:00+02:00", utcMs(2026, 12, 13, 8, 0, 0)},
        {"@t=1318956051", qint64(1318956051) * 1000},
        {"@t=2011-10-19T16:40:51Z", utcMs(2011, 10, 19, 16, 40, 51)},
        {"@time=2026-13-01T00:00:00Z", -1},
        {"@time=yesterday", -1},
        {"@time=2026-12-13T10:00:00Zjunk", -1},
        {"@t=-5", -1},
        {"@other=1", -1},
    };
    for (const Case& c : cases) {
        MessageTags tags;
        // A message is appended behind the tags because take() needs a line after the section;
        // only the tags matter here.
        MessageTags::take(c.tags + " PING :x", tags);
        const std::optional<qint64> time = tags.serverTime();
        EXPECT_EQ(time.value_or(-1), c.expected) << c.tags.constData();
    }
}

// A session's negotiation, with what it sends and prints recorded.
class Negotiation : public ::testing::Test {
protected:
    // The callbacks are, in order: send a line, print text with a failure flag, report whether the
    // link is TLS, ask for a move to a TLS port, and keep an STS duration. caps is declared last,
    // so settings and the recording lists exist before it is built. sessionOpened() starts every
    // test from a fresh negotiation.
    Negotiation()
        : caps(settings, CapNegotiation::Calls{
                             [this](const QByteArray& line) { sent.append(line); },
                             [this](const QByteArray& text, bool failure) {
                                 printed.append({text, failure});
                             },
                             [this] { return tls; },
                             [this](quint16 port) { upgrades.append(port); },
                             [this](qint64 duration) { policies.append(duration); },
                         }) {
        caps.sessionOpened();
    }

    // cap() takes what follows "CAP" on a server line, e.g. "* LS :sasl", split into parameters
    // the way the session splits them.
    void cap(const QByteArray& rest) { caps.handleCap(Ircv3Session::parameters(rest)); }
    // A false result means the numeric still goes on to normal display. The 421 and 903 checks
    // rely on this, while the SASL failures return true because the negotiation prints its own
    // message.
    bool numeric(int number, const QByteArray& rest) {
        return caps.handleNumeric(number, Ircv3Session::parameters(rest));
    }
    // Joins everything printed into one text, so secrets can be searched for across all messages
    // at once.
    QByteArray allPrinted() const {
        QByteArray all;
        for (const auto& [text, failure] : printed)
            all += text + '\n';
        return all;
    }

    Settings settings;
    // Returned by the TLS callback; a test sets it before sessionOpened() to model the new link.
    bool tls = false;
    QList<QByteArray> sent;
    QList<std::pair<QByteArray, bool>> printed;
    QList<quint16> upgrades;
    QList<qint64> policies;
    CapNegotiation caps;
};

// A "*" after LS marks more list lines to come, so the REQ waits for the last line. The REQ holds
// only understood names, without their values. SASL runs after the ACK, and CAP END is held back
// until 903.
TEST_F(Negotiation, WhatIsUnderstoodIsRequestedFromAListOfSeveralLinesAndTheLoginRunsBeforeTheEnd) {
    settings.saslUser = "alice";
    settings.saslPass = "pässword";
    // The PLAIN form: authorization name, NUL, login name, NUL, password.
    const QByteArray payload = "alice" + QByteArray(1, '\0') + "alice" + QByteArray(1, '\0') + "pässword";
    cap("* LS * :multi-prefix sasl=PLAIN,EXTERNAL unknown-cap");
    EXPECT_TRUE(sent.isEmpty()) << "more of the list is coming";
    cap("* LS :server-time echo-message=x away-notify");
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0], "CAP REQ :multi-prefix server-time echo-message away-notify sasl");
    cap("alice ACK :multi-prefix server-time echo-message away-notify sasl");
    EXPECT_TRUE(caps.isEnabled("server-time"));
    EXPECT_FALSE(caps.isEnabled("unknown-cap"));
    EXPECT_EQ(sent.last(), "AUTHENTICATE PLAIN") << "no EXTERNAL without a certificate and TLS";
    caps.handleAuthenticate("+");
    EXPECT_EQ(sent.last(), "AUTHENTICATE " + payload.toBase64());
    EXPECT_TRUE(caps.isNegotiating());
    // 900 carries the account name that account() later returns; like 903 it stays visible.
    EXPECT_FALSE(numeric(900, "alice alice!a@h alice :You are now logged in as alice"));
    EXPECT_FALSE(numeric(903, "alice :SASL authentication successful")) << "the server's words are shown";
    EXPECT_EQ(sent.last(), "CAP END");
    EXPECT_EQ(caps.account(), "alice");
    EXPECT_FALSE(caps.isNegotiating());
    EXPECT_FALSE(allPrinted().contains("pässword"));
    // The explicit length of 11 keeps the NUL inside the array; built from a bare C string it
    // would stop at "alice".
    EXPECT_FALSE(allPrinted().contains(QByteArray("alice\0alice", 11).toBase64()));
}

// Each failure numeric must return true, still end with CAP END, and print exactly two messages:
// the capability list, then a flagged failure. That failure quotes the server's text and says
// registration continues without the login.
TEST_F(Negotiation, AFailedLoginSaysSoAndRegistrationGoesOn) {
    struct Case {
        int number;
        QByteArray text;
    };
    for (const Case& c : {Case{904, "SASL authentication failed"}, Case{902, "You must use a nick assigned to you"},
                          Case{905, "SASL message too long"}, Case{906, "SASL authentication aborted"}}) {
        sent.clear();
        printed.clear();
        // Settings are set after sessionOpened(), so the negotiation is expected to read them only
        // once LS arrives.
        caps.sessionOpened();
        settings.saslUser = "alice";
        settings.saslPass = "wrong";
        cap("* LS :sasl");
        cap("* ACK :sasl");
        caps.handleAuthenticate("+");
        EXPECT_TRUE(numeric(c.number, "alice :" + c.text)) << c.number;
        EXPECT_EQ(sent.last(), "CAP END") << c.number;
        ASSERT_EQ(printed.size(), 2) << c.number; // the capabilities, the failure
        EXPECT_TRUE(printed.last().second);
        EXPECT_TRUE(printed.last().first.contains(c.text)) << printed.last().first.constData();
        EXPECT_TRUE(printed.last().first.contains("registering without it"));
    }
}

// With TLS and a client certificate, EXTERNAL goes first and answers the "+" challenge with an
// empty "+". A 904 then moves on to PLAIN instead of ending registration.
TEST_F(Negotiation, ExternalIsTriedFirstOverTlsWithACertificateThenPlain) {
    tls = true;
    settings.sslClientCert = "/home/a/me.pem";
    settings.saslUser = "alice";
    settings.saslPass = "pw";
    cap("* LS :sasl=EXTERNAL,PLAIN");
    cap("* ACK :sasl");
    EXPECT_EQ(sent.last(), "AUTHENTICATE EXTERNAL");
    caps.handleAuthenticate("+");
    EXPECT_EQ(sent.last(), "AUTHENTICATE +");
    EXPECT_TRUE(numeric(904, "alice :SASL authentication failed"));
    EXPECT_EQ(sent.last(), "AUTHENTICATE PLAIN") << "the next way, before giving up";
    caps.handleAuthenticate("+");
    numeric(903, "alice :SASL authentication successful");
    EXPECT_EQ(sent.last(), "CAP END");

    // A server that takes only what we cannot do gets no login at all.
    sent.clear();
    caps.sessionOpened();
    settings.sslClientCert.clear();
    cap("* LS :sasl=EXTERNAL");
    // With no certificate, EXTERNAL is unusable and nothing else in the list is understood, so not
    // even a REQ is sent: only CAP END.
    EXPECT_EQ(sent, QList<QByteArray>{"CAP END"});
}

// Three servers: one offers nothing understood, so CAP END goes at once. One rejects CAP with 421,
// so nothing was held back and nothing is sent. One offers SASL with no account set, so it is not
// requested.
TEST_F(Negotiation, ServersWithNothingWantedOrWithoutCapEndAtOnceOrNeverWait) {
    cap("* LS :account-tag draft/whatever");
    EXPECT_EQ(sent, QList<QByteArray>{"CAP END"});
    EXPECT_FALSE(caps.isNegotiating());

    sent.clear();
    caps.sessionOpened();
    EXPECT_FALSE(numeric(421, "* CAP :Unknown command")) << "shown as any unknown command";
    EXPECT_FALSE(caps.isNegotiating());
    EXPECT_TRUE(sent.isEmpty()) << "registration was never held back";

    sent.clear();
    caps.sessionOpened();
    cap("* LS :sasl");
    EXPECT_EQ(sent, QList<QByteArray>{"CAP END"}) << "SASL offered, no account set";
}

// After CAP END, NEW is answered with a REQ for understood names except sasl, and DEL clears an
// enabled name. Neither sends a second CAP END.
TEST_F(Negotiation, LaterOffersAndWithdrawalsKeepTheEnabledSetCurrent) {
    cap("* LS :cap-notify away-notify");
    cap("* ACK :cap-notify away-notify");
    ASSERT_EQ(sent.last(), "CAP END");
    sent.clear();
    cap("* NEW :chghost sasl");
    EXPECT_EQ(sent, QList<QByteArray>{"CAP REQ :chghost"}) << "a login offered later is not taken up";
    cap("* ACK :chghost");
    EXPECT_TRUE(caps.isEnabled("chghost"));
    cap("* DEL :away-notify");
    EXPECT_FALSE(caps.isEnabled("away-notify"));
    EXPECT_EQ(sent.size(), 1) << "no second CAP END";
}

// Over plain text, an sts value with a port only asks for the upgrade: no policy is kept and no
// REQ or END follows. Over TLS the duration is kept, no upgrade is asked, and sts stays out of the
// REQ. The last part shows sts on the first of several LS lines is still acted on.
TEST_F(Negotiation, AnStsPolicyMovesAPlainSessionToTlsAndIsKeptFromTheTlsOne) {
    cap("* LS :sts=port=6697,duration=300 server-time");
    EXPECT_EQ(upgrades, QList<quint16>{6697});
    EXPECT_TRUE(policies.isEmpty()) << "not kept from plain text";
    EXPECT_TRUE(sent.isEmpty()) << "nothing more is asked of the plain session";

    tls = true;
    caps.sessionOpened();
    cap("* LS :sts=duration=300 server-time");
    EXPECT_EQ(policies, QList<qint64>{300});
    EXPECT_EQ(upgrades.size(), 1);
    EXPECT_EQ(sent.first(), "CAP REQ :server-time");

    // Named on the first line of a list of several.
    tls = false;
    caps.sessionOpened();
    cap("* LS * :sts=port=7000");
    cap("* LS :server-time");
    EXPECT_EQ(upgrades.last(), 7000);
}

// Base64 makes 4 characters of every 3 bytes: 300 bytes give exactly 400, so a lone "+" must mark
// the end, and 301 bytes give 404, split 400 + 4. An empty payload is just "+". A pieces entry of
// 1 stands for that "+" line.
TEST(SaslLoginTest, PayloadsAreCutIntoPiecesOf400) {
    struct Case {
        int bytes; // of payload
        QList<int> pieces;
    };
    // 300 bytes make 400 characters of base64: a "+" must follow.
    for (const Case& c :
         {Case{0, {1}}, Case{3, {4}}, Case{300, {400, 1}}, Case{301, {400, 4}}, Case{600, {400, 400, 1}}}) {
        const QList<QByteArray> lines = SaslLogin::payloadLines(QByteArray(c.bytes, 'x'));
        ASSERT_EQ(lines.size(), c.pieces.size()) << c.bytes;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            // mid(13) drops the "AUTHENTICATE " prefix, which is 13 characters.
            const QByteArray piece = lines[i].mid(13);
            if (c.pieces[i] == 1)
                EXPECT_EQ(piece, "+") << c.bytes;
            else
                EXPECT_EQ(piece.size(), c.pieces[i]) << c.bytes;
        }
    }
}

// The callbacks are send, print, TLS query (always false here) and the finish notice.
TEST(SaslLoginTest, AServerThatStopsAnsweringEndsTheLogin) {
    Settings settings;
    settings.saslUser = "a";
    settings.saslPass = "b";
    QList<QByteArray> sent;
    QList<QByteArray> printed;
    int finished = 0;
    SaslLogin login(settings, SaslLogin::Calls{
                                  [&](const QByteArray& line) { sent.append(line); },
                                  [&](const QByteArray& text, bool) { printed.append(text); },
                                  [] { return false; },
                                  [&] { ++finished; },
                              });
    login.start("PLAIN");
    EXPECT_TRUE(login.isRunning());
    // The timer's own wait is long; its firing is what matters here.
    QTimer* timer = login.findChild<QTimer*>();
    ASSERT_NE(timer, nullptr);
    ASSERT_TRUE(timer->isActive());
    // A signal can be invoked by name; DirectConnection runs the login's timeout handling inside
    // this call instead of waiting on the event loop.
    QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection);
    EXPECT_FALSE(login.isRunning());
    EXPECT_EQ(finished, 1);
    // "AUTHENTICATE *" aborts the exchange on the server side before the finish notice.
    EXPECT_EQ(sent.last(), "AUTHENTICATE *");
    ASSERT_EQ(printed.size(), 1);
    EXPECT_TRUE(printed[0].contains("no answer"));
}

TEST(StsPoliciesTest, PoliciesAreKeptRenewedDroppedAndReadBack) {
    // The stored form is "host port expiry", comma separated. Only the first entry is kept: the
    // others lack fields, have port 0, have a port beyond 16 bits, or have a non-numeric expiry.
    StsPolicies policies = StsPolicies::parse("irc.example.net 6697 2000, broken, x 0 5,y 70000 5,z 6697 abc");
    ASSERT_EQ(policies.policies().size(), 1) << "malformed entries are skipped";
    // Hosts match without regard to case. An entry holds while now is below its expiry, so 1999
    // finds it and 2000 does not.
    EXPECT_EQ(policies.securePort("IRC.Example.NET", 1999), std::optional<quint16>(6697));
    EXPECT_EQ(policies.securePort("irc.example.net", 2000), std::nullopt) << "expired";
    // update(host, port, duration, now) stores an expiry of now + duration, here 1000 + 100 =
    // 1100, so 1099 still finds the port.
    policies.update("Other.Net", 7000, 100, 1000);
    EXPECT_EQ(policies.securePort("other.net", 1099), std::optional<quint16>(7000));
    policies.update("other.net", 7001, 500, 1000);
    EXPECT_EQ(policies.securePort("other.net", 1400), std::optional<quint16>(7001)) << "renewed";
    // Hosts containing a space or comma would break the stored form; only two entries survive the
    // round trip.
    policies.update("bad host", 1, 100, 1000);
    policies.update("bad,host", 1, 100, 1000);
    const StsPolicies read = StsPolicies::parse(policies.toStored());
    EXPECT_EQ(read.policies().size(), 2);
    policies.update("irc.example.net", 6697, 0, 1000);
    EXPECT_EQ(policies.securePort("irc.example.net", 1000), std::nullopt) << "a duration of 0 removes it";
    // other.net's renewed expiry is 1500, so at 1600 nothing remains.
    policies.dropExpired(1600);
    EXPECT_TRUE(policies.policies().isEmpty());
}

// Server lines through the dispatch with the protocol layer in front of the
// message handler, as the program runs them.
class Ircv3Lines : public ::testing::Test, public HandlerHarness {
protected:
    // caps gets no upgrade or policy callbacks. session needs caps and dispatch needs session, so
    // the member order caps, session, dispatch matters. Each shown line records origin as it
    // stands at that moment, keeping that line's own time and replay flag.
    Ircv3Lines()
        : caps(settings, CapNegotiation::Calls{
                             [this](const QByteArray& line) { sent.append(line); },
                             [this](const QByteArray& text, bool) { notes.append(text); },
                             [] { return false; },
                             {},
                             {},
                         }),
          session(settings, caps, windows),
          dispatch(settings, handler, [this](const QByteArray& window, const QByteArray& line) {
              shown.append({window, line});
              origins.append(origin);
          }) {
        dispatch.setSession(&session);
        dispatch.setOrigin(&origin);
        // A fixed clock of 1000 gives the echo records the same timestamp the tests pass to
        // sent().
        session.setClock([] { return qint64(1000); });
        // Without this link, a later ACK or DEL would not change what the session does with
        // echoes, labels or batches.
        QObject::connect(&caps, &CapNegotiation::enabledChanged, [this] { session.capabilitiesChanged(); });
        caps.sessionOpened();
    }

    // Both LS and ACK go through the dispatch, as real server lines would, and the recordings are
    // cleared so each test sees only its own lines.
    void enable(const QByteArray& list) {
        dispatch.dispatch(":irc.example CAP * LS :" + list);
        dispatch.dispatch(":irc.example CAP * ACK :" + list);
        sent.clear();
        shown.clear();
        origins.clear();
    }

    CapNegotiation caps;
    Ircv3Session session;
    LineDispatch dispatch;
    QList<TMStr> shown;
    QList<LineOrigin> origins; // of each shown line, as the pipeline saw it
    QList<QByteArray> notes;
};

// The time tag reaches the origin of its own line and is cleared afterwards. Broken or 9000-byte
// tag sections still let the message through, just without a time.
TEST_F(Ircv3Lines, TaggedLinesAreHandledAsBeforeAndCarryTheirTime) {
    openChannel("#c", {"bob"});
    dispatch.dispatch("@time=2026-12-13T10:00:00.000Z;msgid=x :bob!b@h PRIVMSG #c :hello");
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].window, "#c");
    EXPECT_TRUE(shown[0].line.endsWith("<bob> hello")) << shown[0].line.constData();
    EXPECT_EQ(origins[0].timeMs, utcMs(2026, 12, 13, 10, 0, 0));
    EXPECT_FALSE(origin.hasTime()) << "the time holds for its own line only";

    shown.clear();
    origins.clear();
    dispatch.dispatch("@time=garbage;;;=== :bob!b@h PRIVMSG #c :broken tags");
    dispatch.dispatch("@" + QByteArray(9000, 'x') + " :bob!b@h PRIVMSG #c :long tags");
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[0].line.endsWith("broken tags"));
    EXPECT_TRUE(shown[1].line.endsWith("long tags"));
    EXPECT_FALSE(origins[0].hasTime());
}

// Lines in playback or chathistory batches, including one nested in another, are shown with
// replayed set. They make no sound, get no CTCP reply and send no plugin event. A batch id that is
// already closed, or a batch of another type, marks nothing as replayed.
TEST_F(Ircv3Lines, HistoryInABatchIsShownButRaisesNothing) {
    enable("batch server-time");
    openChannel("#c", {"bob"});
    settings.highlight = {"me"};
    dispatch.dispatch(":irc.example BATCH +p1 znc.in/playback #c");
    dispatch.dispatch("@batch=p1;time=2026-12-13T09:00:00Z :bob!b@h PRIVMSG #c :me, are you there?");
    dispatch.dispatch("@batch=p1 :bob!b@h PRIVMSG me :\x01VERSION\x01");
    dispatch.dispatch(":irc.example BATCH +h2 chathistory bob");
    dispatch.dispatch("@batch=h2 :bob!b@h PRIVMSG me :old private line");
    dispatch.dispatch(":irc.example BATCH -h2");
    dispatch.dispatch(":irc.example BATCH -p1");
    ASSERT_EQ(shown.size(), 3) << "batch lines themselves show nothing";
    EXPECT_TRUE(shown[0].line.contains("are you there")) << shown[0].line.constData();
    EXPECT_EQ(shown[2].window, "bob");
    for (const LineOrigin& o : origins)
        EXPECT_TRUE(o.replayed);
    EXPECT_TRUE(sounds.isEmpty()) << "no highlight sound, no private-message sound";
    EXPECT_TRUE(sent.isEmpty()) << "an old CTCP request is not answered";
    EXPECT_TRUE(plugins.events.isEmpty());

    shown.clear();
    origins.clear();
    dispatch.dispatch("@batch=p1 :bob!b@h PRIVMSG #c :after the batch closed");
    dispatch.dispatch(":irc.example BATCH +n3 netjoin");
    dispatch.dispatch("@batch=n3 :bob!b@h PRIVMSG #c :in another kind of batch");
    ASSERT_EQ(origins.size(), 2);
    EXPECT_FALSE(origins[0].replayed);
    EXPECT_FALSE(origins[1].replayed);
    EXPECT_FALSE(sounds.isEmpty());
}

// sent() records what the program sent at time 1000, and each record matches one echo: "#C" still
// matches "#c". A second identical echo, or one never recorded, counts as our message from
// elsewhere. It shows in the target's window, coloured as our own text.
TEST_F(Ircv3Lines, OurEchoIsDroppedAndOurMessagesFromElsewhereShowAsOurs) {
    enable("echo-message");
    openChannel("#c", {"bob"});
    // What this program wrote, as the connection reports it.
    EXPECT_TRUE(session.echoes().sent("PRIVMSG #c :hi all", 1000).isEmpty()) << "no labels without labeled-response";
    session.echoes().sent("NOTICE bob :\x01VERSION Quorvel\x01", 1000);
    dispatch.dispatch(":me!m@h PRIVMSG #C :hi all");
    dispatch.dispatch(":me!m@h NOTICE bob :\x01VERSION Quorvel\x01");
    EXPECT_TRUE(shown.isEmpty()) << "shown when sent; the echo is not shown again";

    dispatch.dispatch(":me!m@h PRIVMSG #c :hi all");
    dispatch.dispatch(":me!m@h PRIVMSG carol :typed on my phone");
    ASSERT_EQ(shown.size(), 2) << "a second echo of one line is somebody else's doing";
    EXPECT_EQ(shown[0].window, "#c");
    EXPECT_EQ(shown[1].window, "carol") << "in the window of the one it went to, not one named after us";
    EXPECT_TRUE(shown[1].line.endsWith("<me> typed on my phone")) << shown[1].line.constData();
    EXPECT_TRUE(shown[1].line.startsWith(":01:")) << "in the colour of our own text";
    EXPECT_TRUE(sounds.isEmpty());

    shown.clear();
    dispatch.dispatch(":me!m@h PRIVMSG me :note to self");
    ASSERT_EQ(shown.size(), 1) << "to ourselves it arrives as before";
}

// With labeled-response, sent() returns a label tag counting up, and echoes match by label, not by
// text. So q2 and the changed q1 text are dropped, while the unknown q9 is shown; a labelled ACK
// shows nothing.
TEST_F(Ircv3Lines, LabelsMatchEchoesWhenTheServerOffersThem) {
    enable("echo-message labeled-response batch");
    const QByteArray tags = session.echoes().sent("PRIVMSG #c :same", 1000);
    EXPECT_EQ(tags, "@label=q1 ");
    session.echoes().sent("PRIVMSG #c :same", 1000);
    dispatch.dispatch("@label=q2 :me!m@h PRIVMSG #c :same");
    dispatch.dispatch("@label=q9 :me!m@h PRIVMSG #c :same");
    ASSERT_EQ(shown.size(), 1) << "an unknown label is not ours";
    dispatch.dispatch("@label=q1 :me!m@h PRIVMSG #c :changed by the server");
    dispatch.dispatch("@label=q7 :irc.example ACK");
    EXPECT_EQ(shown.size(), 1);
}

// hackerMode is the debug display: the two CAP lines appear raw, but AUTHENTICATE lines never do,
// in either direction. The reply sent is the base64 PLAIN payload.
TEST_F(Ircv3Lines, ProtocolLinesShowNothingAndTheLoginIsNeverShownEvenInDebug) {
    settings.saslUser = "alice";
    settings.saslPass = "hunter2";
    settings.hackerMode = true;
    dispatch.dispatch(":irc.example CAP * LS :sasl");
    dispatch.dispatch(":irc.example CAP * ACK :sasl");
    dispatch.dispatch("AUTHENTICATE +");
    ASSERT_FALSE(sent.isEmpty());
    EXPECT_TRUE(sent.last().startsWith("AUTHENTICATE YWxpY2U"));
    for (const TMStr& line : shown)
        EXPECT_FALSE(line.line.contains("AUTHENTICATE")) << line.line.constData();
    EXPECT_EQ(shown.size(), 2) << "Debug shows the CAP lines as they are";

    settings.hackerMode = false;
    shown.clear();
    // ACCOUNT, CHGHOST, SETNAME and a typing TAGMSG update state or are ignored without printing
    // anything.
    for (const char* line : {":bob!b@h ACCOUNT bob", ":bob!b@h CHGHOST b new.host", ":bob!b@h SETNAME :Bob B",
                             "@+typing=active :bob!b@h TAGMSG #c"})
        dispatch.dispatch(line);
    EXPECT_TRUE(shown.isEmpty()) << "no fake quit and join, no raw lines";
}

// AWAY with text marks the nick away in every channel, whatever its prefix or case ("+Bob" in #b);
// AWAY without text clears the mark.
TEST_F(Ircv3Lines, MembersGoingAwayAreMarkedInEveryChannel) {
    openChannel("#a", {"@bob", "carol"});
    openChannel("#b", {"+Bob"});
    dispatch.dispatch(":bob!b@h AWAY :lunch");
    // Looks up a member's away flag through the channel window's nick list.
    auto awayOf = [this](const QByteArray& channel, const QByteArray& nick) {
        NickList* list = windows.window(windows.findWindow(channel))->nickList();
        return list->at(list->indexOfMember(nick)).away;
    };
    EXPECT_TRUE(awayOf("#a", "bob"));
    EXPECT_TRUE(awayOf("#b", "bob"));
    EXPECT_FALSE(awayOf("#a", "carol"));
    dispatch.dispatch(":bob!b@h AWAY");
    EXPECT_FALSE(awayOf("#a", "bob"));
    EXPECT_TRUE(shown.isEmpty());
}

// NAMES entries may carry several prefixes and a full address; extended JOIN adds account and real
// name. members() lists the highest prefix first, and addresses are not printed.
TEST_F(Ircv3Lines, ExtendedJoinsAndNamesWithAddressesListNicks) {
    const int index = openChannel("#c");
    dispatch.dispatch(":irc.example 353 me = #c :@+carol!c@h.example dave!d@x");
    dispatch.dispatch(":irc.example 366 me #c :End of /NAMES list.");
    dispatch.dispatch(":bob!b@h JOIN #c bobsaccount :Bob Builder");
    EXPECT_EQ(members("#c"), (QList<QByteArray>{"@carol", "bob", "dave"}));
    const NickList* list = windows.window(index)->nickList();
    // Only the highest prefix is displayed, but the voice rank must still be set in the flags.
    EXPECT_TRUE(list->at(list->indexOfMember("carol")).flags.has(list->prefixes().rankOfCharacter('+')))
        << "voice kept beside op";
    ASSERT_EQ(shown.size(), 2) << "the end of the names shows nothing";
    EXPECT_FALSE(shown.first().line.contains("h.example")) << shown.first().line.constData();
    EXPECT_TRUE(shown.last().line.endsWith("joins #c")) << shown.last().line.constData();
}

// An invitation of someone else goes to the channel window silently; only one addressed to us
// plays the Invite sound.
TEST_F(Ircv3Lines, InvitesOfOthersAreNewsForTheChannel) {
    openChannel("#c");
    dispatch.dispatch(":bob!b@h INVITE carol #c");
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].window, "#c");
    EXPECT_TRUE(sounds.isEmpty());
    dispatch.dispatch(":bob!b@h INVITE me #d");
    EXPECT_TRUE(sounds.isPending(SoundEvent::Invite)) << "an invitation to us rings as before";
}

} // namespace
