/*
 * A read-only plain-text view of one conversation. appendOutputLine turns each run of an
 * OutputLine into a character format and inserts that run's slice of the line's bytes, decoded
 * through Cp1251, into one new paragraph. setColours and scrollToEnd only adjust the palette and
 * the scroll position.
 */
#include "ConversationView.h"

#include "output/OutputLine.h"
#include "text/Cp1251.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

ConversationView::ConversationView(QWidget* parent) : QPlainTextEdit(parent) {
    setObjectName(QStringLiteral("TMyRichEdit"));
    setReadOnly(true);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setAcceptDrops(false);
    setUndoRedoEnabled(false);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

void ConversationView::appendOutputLine(const OutputLine& line) {
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    // One edit: the document lays the new paragraph out once at the end
    // instead of once per run, which is quadratic in a line full of codes.
    cursor.beginEditBlock();
    // The first line goes into the empty document's existing block, and each later line opens a
    // new block, so the view never starts with a blank paragraph.
    if (!document()->isEmpty())
        cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
    for (const OutputRun& run : line.runs) {
        QTextCharFormat format;
        format.setForeground(QColor::fromRgb(run.colour));
        // A negative background means the run sets none and keeps the palette's Base colour.
        if (run.background >= 0)
            format.setBackground(QColor::fromRgb(QRgb(run.background)));
        if (run.bold)
            format.setFontWeight(QFont::Bold);
        if (run.underline)
            format.setFontUnderline(true);
        // run.start and run.length are byte offsets into line.text, so the bytes are cut before
        // they are decoded.
        cursor.insertText(Cp1251::toUnicode(line.text.mid(run.start, run.length)), format);
    }
    cursor.endEditBlock();
}

void ConversationView::scrollToEnd() {
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void ConversationView::setColours(quint32 text, quint32 background) {
    QPalette p = palette();
    p.setColor(QPalette::Text, QColor::fromRgb(text));
    p.setColor(QPalette::Base, QColor::fromRgb(background));
    setPalette(p);
}
