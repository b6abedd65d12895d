#include "conversation/PlainText.h"

#include <QTextDocument>

QString PlainText::toolTip(const QString& text) {
    if (!Qt::mightBeRichText(text))
        return text;
    // "<qt>" makes Qt take the escaped text as rich text, which then shows the
    // characters themselves.
    return QStringLiteral("<qt>") + text.toHtmlEscaped() + QStringLiteral("</qt>");
}
