#pragma once

#include <QByteArray>
#include <cstdint>
#include <functional>

struct Settings;
struct EventState;

// The user's away state: going away by hand (the away command) or after the
// desktop has been idle, and coming back. The own nick itself changes only
// when the server's NICK line arrives.
class AwayControl {
public:
    struct Calls {
        // Lines can be sent: registration lines are out, no SOCKS or TLS
        // handshake is running.
        std::function<bool()> isConnected;
        std::function<void(const QByteArray&)> sendLine;
        // Milliseconds since the last keyboard or mouse input on the desktop;
        // 0 where the desktop does not tell.
        std::function<std::uint64_t()> idleTime;
    };

    AwayControl(Settings& settings, EventState& state, Calls calls);

    // The idle pass's part: back on the first input after an automatic away,
    // away after AutoawayTime minutes without input.
    void idlePass();
    // The away command (F10): away by hand, or back from it.
    void awayCommand();

    bool isAway() const { return m_awayActive; }
    bool isManualAway() const { return m_manualAway; }
    const QByteArray& savedNick() const { return m_savedNick; }
    std::uint64_t idleAtAway() const { return m_idleAtAway; }
    // The nickname to store: the one from before an away nick, while one is
    // in effect.
    QByteArray nicknameToSave() const;

    // `AutoNick` with every "%NICK%", in any letter case, replaced by `nick`.
    static QByteArray awayNick(const QByteArray& autoNick, const QByteArray& nick);
    // AutoawayTime in milliseconds; below one minute counts as one.
    static std::uint64_t autoawayAfterMs(int minutes);

private:
    // Returns whether a NICK was sent.
    bool goAway();
    void comeBack();

    Settings& m_settings;
    EventState& m_state;
    Calls m_calls;
    bool m_awayActive = false;
    bool m_manualAway = false;
    QByteArray m_savedNick;
    std::uint64_t m_idleAtAway = 0;
};
