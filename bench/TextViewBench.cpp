// Appends formatted lines to the two document-based text widgets and to the
// program's own view over a store of lines, and prints the time each takes.
#include "conversation/ConversationView.h"
#include "output/ConversationWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextEdit>
#include <cstdio>

namespace {

constexpr int kLines = 100000;

template <typename View> qint64 appendLines(View& view, int lines) {
    const QColor colours[] = {Qt::black, Qt::darkBlue, Qt::darkGreen, Qt::red, Qt::darkMagenta};
    QElapsedTimer timer;
    timer.start();
    QTextCursor cursor(view.document());
    for (int i = 0; i < lines; ++i) {
        // One edit per line, as the conversation view appends.
        cursor.beginEditBlock();
        cursor.movePosition(QTextCursor::End);
        if (i > 0)
            cursor.insertBlock();
        QTextCharFormat format;
        for (int run = 0; run < 4; ++run) {
            format.setForeground(colours[(i + run) % 5]);
            format.setFontWeight(run == 1 ? QFont::Bold : QFont::Normal);
            format.setFontUnderline(run == 2);
            cursor.insertText(run == 0 ? QStringLiteral("[12:34:56] ")
                                       : QStringLiteral("<nick%1> some text %2 ").arg(run).arg(i),
                              format);
        }
        cursor.endEditBlock();
        view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
    }
    return timer.elapsed();
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int lines = argc > 1 ? std::atoi(argv[1]) : kLines;
    {
        QPlainTextEdit plain;
        plain.resize(800, 600);
        plain.show();
        const qint64 ms = appendLines(plain, lines);
        std::printf("QPlainTextEdit: %d formatted lines in %lld ms (%.1f us/line)\n", lines, ms, ms * 1000.0 / lines);
    }
    {
        // The store takes every line; the view repaints once per frame, as
        // the event loop runs between the reader's batches (every 5 ms).
        ConversationWindow window("#bench", TabMarkRead, nullptr);
        ConversationView view;
        view.setSource(&window);
        QObject::connect(&window, &ConversationWindow::lineAppended, &view, &ConversationView::linesAppended);
        view.resize(800, 600);
        view.show();
        QElapsedTimer timer;
        timer.start();
        QElapsedTimer batch;
        batch.start();
        for (int i = 0; i < lines; ++i) {
            OutputLine line;
            line.text = "[12:34:56] <nick1> some text " + QByteArray::number(i) + " <nick2> more text";
            line.runs = {{0, 11, 0x000000, -1, false, false},
                         {11, 18, 0x000080, -1, true, false},
                         {29, line.text.size() - 29, 0x008000, -1, false, true}};
            window.appendLine(line);
            view.scrollToEnd();
            if (batch.elapsed() >= 5) {
                QApplication::processEvents();
                batch.restart();
            }
        }
        QApplication::processEvents();
        const qint64 ms = timer.elapsed();
        std::printf("ConversationView: %d formatted lines in %lld ms (%.2f us/line)\n", lines, ms, ms * 1000.0 / lines);
    }
    {
        QTextEdit rich;
        rich.resize(800, 600);
        rich.show();
        const qint64 ms = appendLines(rich, lines);
        std::printf("QTextEdit:      %d formatted lines in %lld ms (%.1f us/line)\n", lines, ms, ms * 1000.0 / lines);
    }
    return 0;
}
