#include "irc/MessageCases.h"

const std::array<MessageCase, CommandWords::Count>& messageCases() {
    static const std::array<MessageCase, CommandWords::Count> table = [] {
        std::array<MessageCase, CommandWords::Count> cases{};
        cases.fill(&unhandledCommandCase);
        cases[CommandWords::Ping] = &pingCase;
        return cases;
    }();
    return table;
}
