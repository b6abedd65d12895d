/*
 * Keeps the away state. idlePass compares desktop idle time with the idle time taken at going
 * away, and awayCommand toggles a manual away. Both use goAway and comeBack, which send NICK and
 * AWAY but leave Settings::nickname to the server; m_savedNick holds the nick to return to.
 * awayCommand also checks EventState::awayNickPending, which it sets while its own NICK is
 * outstanding.
 */
#include "AwayControl.h"

#include "config/Settings.h"
#include "irc/EventState.h"
#include "text/Text.h"

#include <algorithm>

AwayControl::AwayControl(Settings& settings, EventState& state, Calls calls)
    : m_settings(settings), m_state(state), m_calls(std::move(calls)) {}

QByteArray AwayControl::awayNick(const QByteArray& autoNick, const QByteArray& nick) {
    static const QByteArray kPlaceholder = "%NICK%";
    // Searched in the template only, so a nick that itself holds the
    // placeholder is not replaced again.
    QByteArray result;
    qsizetype from = 0;
    // "%nick%_away" with "bob" gives "bob_away".
    for (qsizetype at; (at = Text::indexOfIgnoreCase(autoNick, kPlaceholder, from)) >= 0;
         from = at + kPlaceholder.size())
        result += autoNick.mid(from, at - from) + nick;
    result += autoNick.mid(from);
    return result;
}

std::uint64_t AwayControl::autoawayAfterMs(int minutes) {
    // Zero minutes would flip away and back at every pause in typing.
    return std::uint64_t(std::max(1, minutes)) * 60000u;
}

QByteArray AwayControl::nicknameToSave() const {
    if (m_awayActive && !m_savedNick.isEmpty())
        return m_savedNick;
    return m_settings.nickname;
}

bool AwayControl::goAway() {
    m_awayActive = true;
    // This idle time is the mark: new input makes idle drop below it, and idlePass comes back.
    m_idleAtAway = m_calls.idleTime();
    m_savedNick = m_settings.nickname;
    bool nickSent = false;
    if (m_settings.changeNick && !Text::trimmed(m_settings.autoNick).isEmpty()) {
        m_calls.sendLine("NICK " + awayNick(m_settings.autoNick, m_settings.nickname));
        nickSent = true;
    }
    if (m_settings.autoaway && !Text::trimmed(m_settings.autoawayMsg).isEmpty())
        m_calls.sendLine("AWAY :" + m_settings.autoawayMsg);
    return nickSent;
}

void AwayControl::comeBack() {
    // No NICK when the away nick was never sent or has not yet taken effect.
    if (m_savedNick != m_settings.nickname)
        m_calls.sendLine("NICK " + m_savedNick);
    if (m_settings.autoaway)
        m_calls.sendLine("AWAY");
    m_idleAtAway = 0;
    m_awayActive = false;
}

void AwayControl::idlePass() {
    if (!m_calls.isConnected())
        return;
    const std::uint64_t idle = m_calls.idleTime();
    // Only an automatic away ends on input; a manual one waits for the away command.
    if (m_awayActive && !m_manualAway && idle < m_idleAtAway) {
        comeBack();
        return;
    }
    if (m_settings.enableAutoaway && !m_awayActive && !m_manualAway && idle > autoawayAfterMs(m_settings.autoawayTime))
        goAway();
}

void AwayControl::awayCommand() {
    if (m_state.awayNickPending || !m_calls.isConnected())
        return;
    if (m_awayActive && m_manualAway) {
        // Set only when a NICK actually goes out, so coming back without a nick change does not
        // block the next command.
        if (m_savedNick != m_settings.nickname)
            m_state.awayNickPending = true;
        comeBack();
        m_manualAway = false;
        return;
    }
    if (!m_awayActive && !m_manualAway) {
        m_manualAway = true;
        if (goAway())
            m_state.awayNickPending = true;
    }
}
