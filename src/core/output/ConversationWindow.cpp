/*
 * Holds one tab's shown lines in a LineStore, keeps m_textLength in step with them against
 * kTextLimit, and owns an optional NickList through the QObject parent tree. Every change to the
 * lines is announced by lineAppended or cleared.
 */
#include "ConversationWindow.h"
#include "text/Text.h"

ConversationWindow::ConversationWindow(const QByteArray& name, int tabMark, const NickPrefixes* nickPrefixes,
                                       QObject* parent)
    : QObject(parent), m_name(name), m_tabMark(tabMark) {
    // Parented to the window, so the list is deleted with it.
    if (nickPrefixes)
        m_nickList = new NickList(nickPrefixes, this);
}

// With m_textLength = kTextLimit - 10 the room is 9 (one goes to the paragraph break); a
// 20-character line is cut at Text::cutAt(text, 9), runs starting at 9 or later are dropped and
// the rest are shortened to end by 9.
void ConversationWindow::appendLine(const OutputLine& line) {
    // The paragraph break counts as one character; text beyond the limit is
    // refused the way the rich-text control's own limit refuses it.
    const qsizetype room = kTextLimit - m_textLength - (m_textLength > 0 ? 1 : 0);
    // Once full, lines are dropped until clear().
    if (room <= 0)
        return;
    if (line.text.size() <= room) {
        m_textLength += line.text.size() + (m_textLength > 0 ? 1 : 0);
        m_lines.append(line);
        emit lineAppended(line);
        return;
    }
    OutputLine cut;
    cut.text = line.text.left(Text::cutAt(line.text, room));
    for (OutputRun run : line.runs) {
        if (run.start >= room)
            break;
        run.length = std::min(run.length, room - run.start);
        cut.runs.append(run);
    }
    m_textLength += cut.text.size() + (m_textLength > 0 ? 1 : 0);
    m_lines.append(cut);
    emit lineAppended(cut);
}

void ConversationWindow::clear() {
    m_textLength = 0;
    m_lines.clear();
    emit cleared();
}

bool ConversationWindow::hasParticipant(const QByteArray& nick) const {
    // In a private window the name is the other side's nick, compared without case.
    if (Text::equalsIgnoreCase(m_name, nick))
        return true;
    return m_nickList && m_nickList->containsMember(nick);
}
