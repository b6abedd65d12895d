#include "CommandProcessor.h"

#include "input/CommandTemplates.h"

namespace {
constexpr int kJoin = 0;
constexpr int kPart = 1;

const char* const kPrompts[CommandTemplates::kCount] = {
    "Enter the channel name which you would to connect",
    "To leave channel specify it's name",
    "Channel list with their topics",
    "Change channel topic",
    "Change user's nickname",
    "Kick user from specified channel",
    "Invite user to +i channel",
    "Notice user. It's like a private message w/o reply",
    "Specify away message. Leave blank to set away off",
    "Show list of users on specified channel",
    "Who is that ugly guy :)",
    "Change channel or user MODE",
    "Quits the current session",
    "CTCP FINGER",
    "CTCP PING",
    "CTCP TIME",
    "CTCP VERSION",
    "CTCP CLIENTINFO",
    "CTCP SOUND",
};
const QByteArray kSection = "Cmd";
} // namespace

QByteArray CommandProcessor::caption(const LanguageTexts& language) {
    return language.text(kSection, 1, "Command processor");
}

QByteArray CommandProcessor::okText(const LanguageTexts& language) {
    return language.text(kSection, 2, "OK");
}

QByteArray CommandProcessor::cancelText(const LanguageTexts& language) {
    return language.text(kSection, 3, "Cancel");
}

QByteArray CommandProcessor::prompt(int templateIndex, const LanguageTexts& language) {
    if (templateIndex < 0 || templateIndex >= CommandTemplates::kCount)
        return {};
    return language.text(kSection, 4 + templateIndex, kPrompts[templateIndex]);
}

QByteArray CommandProcessor::lineFor(int templateIndex, const QByteArray& parameters, const QByteArray& currentTarget) {
    QByteArray words = parameters;
    if (!words.isEmpty() && templateIndex == kJoin && !words.startsWith('#') && !words.startsWith('&'))
        words.prepend('#');
    if (words.isEmpty() && templateIndex == kPart && currentTarget.startsWith('#'))
        words = currentTarget;
    return "/" + CommandTemplates::ExpandTemplate(templateIndex, words);
}
