#include "HandlerHarness.h"

#include "text/Text.h"

// Each colour slot becomes its own index as two digits, slot 3 as "03", so output shows which slot
// was used.
ColorScheme numberedScheme() {
    ColorScheme scheme;
    for (std::size_t i = 0; i < scheme.size(); ++i)
        scheme.at(i) = QByteArray::number(static_cast<int>(i)).rightJustified(2, '0');
    return scheme;
}

// The handler is given the harness's own members as services, and each callback records what it
// was asked to do in a list or counter for the test to check.
HandlerHarness::HandlerHarness()
    : handler(MessageServices{
          settings,
          sounds,
          plugins,
          windows,
          support,
          state,
          language,
          &dcc,
          [this](const QByteArray& line) { sent.append(line); },
          [this](const QByteArray& line) {
              // Replies are taken only while the budget lasts; once it is used up each one is
              // refused, counted and not sent.
              if (replyBudget <= 0) {
                  ++refusedReplies;
                  return false;
              }
              --replyBudget;
              sent.append(line);
              return true;
          },
          [this] { return clock; },
          [this] { return shift; },
          [this](SoundEvent event) { played.append(event); },
          [this] { ++registrations; },
          [this](bool on) { listInProgress.append(on); },
          &channelList,
          [this](const QByteArray& line) { executed.append(line); },
          &origin,
      }) {
    settings.servers = {"irc.example:6667"};
    settings.activeServer = 0;
    settings.nickname = "me";
    settings.activeScheme = numberedScheme();
    settings.tabbed = true;
    // The window list is pointed at the prefixes the support object holds, before the server
    // window is made.
    windows.setNickPrefixes(&support.prefixes());
    windows.createServerWindow("irc.example");
}

// In tabbed mode a non-empty outputList is returned as is; otherwise the single display line is
// paired with its window name, and an empty line gives an empty list.
QList<TMStr> HandlerHarness::printed(const MessageResult& result) const {
    if (settings.tabbed && !result.outputList.isEmpty())
        return result.outputList;
    if (result.displayLine.isEmpty())
        return {};
    return {{result.windowName, result.displayLine}};
}

int HandlerHarness::openChannel(const QByteArray& channel, const QList<QByteArray>& members) {
    windows.createWindow(channel);
    // The window just created is taken to be the last, at count() - 1.
    const int index = windows.count() - 1;
    if (!members.isEmpty())
        windows.window(index)->nickList()->addMany(members);
    return index;
}

QList<QByteArray> HandlerHarness::members(const QByteArray& channel) const {
    QList<QByteArray> out;
    const int index = windows.findWindow(channel);
    // An unknown channel, or a window without a nick list, gives an empty list.
    if (index < 0 || !windows.window(index)->nickList())
        return out;
    for (const NickEntry& entry : windows.window(index)->nickList()->entries())
        out.append(entry.text);
    return out;
}
