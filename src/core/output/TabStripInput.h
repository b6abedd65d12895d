#pragma once

#include <QByteArray>

// What a mouse press on the tab strip asks for, decided in the order the
// strip checks: middle-close, then Ctrl (which wins over Shift), then Shift.
// A left press also remembers the tab under the mouse as a drag source
// (WindowRegistry::canDragTab).
enum class TabMouseAction { None, CloseActiveTab, SetCurrentTarget, QuoteCaption };

namespace TabStripInput {

enum class Button { Left, Middle, Right };

TabMouseAction mouseAction(Button button, bool ctrl, bool shift, bool middleCloseTab);

// The input line after a Shift+click on a tab or a nick: the quote pattern
// (`QuoteMask`, "%s," by default) with `name` in place of its first "%s", a
// blank, and the previous input with its line breaks removed.
QByteArray quoteInput(const QByteArray& quoteMask, const QByteArray& name, const QByteArray& previousInput);

} // namespace TabStripInput
