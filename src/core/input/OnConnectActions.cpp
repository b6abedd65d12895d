/*
 * Builds, without running anything, the StartupQueue items of a registered connection: an optional
 * NickServ IDENTIFY, the start-up commands and the hot-channel joins. Each item holds its own copy
 * of Calls, and only start-up commands carry a pause.
 */
#include "input/OnConnectActions.h"

#include "config/Settings.h"
#include "text/Text.h"

QByteArray OnConnectActions::withoutDelays(const QByteArray& line, int* delays) {
    static const QByteArray marker = "%DELAY%";
    QByteArray out = line;
    int count = 0;
    // Searching again from the same position catches adjacent markers: "%DELAY%%DELAY%x" gives "x"
    // and a pause of 1000 ms.
    for (qsizetype at = Text::indexOfIgnoreCase(out, marker); at >= 0; at = Text::indexOfIgnoreCase(out, marker, at)) {
        out.remove(at, marker.size());
        ++count;
    }
    if (delays)
        *delays = count;
    return out;
}

QList<StartupQueue::Item> OnConnectActions::build(const Settings& s, const Calls& calls) {
    QList<StartupQueue::Item> items;
    if (!s.pass.isEmpty() && s.nickServerPass && !calls.loggedIn) {
        const QByteArray identify = "NICKSERV IDENTIFY " + s.pass;
        items.append({[calls, identify] { calls.sendLine(identify); }, 0});
    }
    auto startupCommands = [&] {
        for (const QByteArray& stored : s.autoexec) {
            int delays = 0;
            const QByteArray line = withoutDelays(stored, &delays);
            // A "//" line is skipped, and its delay with it.
            if (line.startsWith("//"))
                continue;
            items.append({[calls, line] { calls.runCommand(line); }, delays * kDelayStepMs});
        }
    };
    if (s.executeBefore)
        startupCommands();
    if (s.autoJoin && !s.hotChannels.isEmpty()) {
        // The first hot channel moves to the end: [2, 0, 5] joins 0, 5 and then 2, so 2 is left
        // addressed. Positions outside channels are skipped.
        QList<int> order = s.hotChannels.mid(1);
        order.append(s.hotChannels.first());
        for (const int position : order) {
            if (position < 0 || position >= s.channels.size())
                continue;
            const QByteArray entry = s.channels.at(position);
            const qsizetype blank = entry.indexOf(' ');
            // The channel is the entry up to its first blank; /JOIN gets the whole entry.
            const QByteArray channel = blank < 0 ? entry : entry.left(blank);
            items.append({[calls, entry, channel] {
                              calls.runCommand("/JOIN " + entry);
                              calls.setCurrentTarget(channel);
                          },
                          0});
        }
    }
    if (!s.executeBefore)
        startupCommands();
    return items;
}
