/*
 * Turns a press on the tab strip into an action and builds the input line for quoting a name. A
 * middle press depends only on the close option, and a right press does nothing.
 */
#include "TabStripInput.h"

namespace TabStripInput {

TabMouseAction mouseAction(Button button, bool ctrl, bool shift, bool middleCloseTab) {
    if (button == Button::Middle)
        return middleCloseTab ? TabMouseAction::CloseActiveTab : TabMouseAction::None;
    if (button != Button::Left)
        return TabMouseAction::None;
    if (ctrl)
        return TabMouseAction::SetCurrentTarget;
    if (shift)
        return TabMouseAction::QuoteCaption;
    return TabMouseAction::None;
}

QByteArray quoteInput(const QByteArray& quoteMask, const QByteArray& name, const QByteArray& previousInput) {
    QByteArray quote = quoteMask;
    // Only the first "%s" is replaced, and a mask without one drops the name. Mask "%s," with name
    // "bob" and input "hi" gives "bob, hi".
    const qsizetype at = quote.indexOf("%s");
    if (at >= 0)
        quote.replace(at, 2, name);
    QByteArray rest = previousInput;
    rest.removeIf([](char c) { return c == '\r' || c == '\n'; });
    return quote.append(' ').append(rest);
}

} // namespace TabStripInput
