#pragma once

#include <QPlainTextEdit>

struct OutputLine;

// The read-only text of one conversation. Lines arrive already split into
// runs by the output pipeline; the view only draws them.
class ConversationView : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit ConversationView(QWidget* parent = nullptr);

    void appendOutputLine(const OutputLine& line);
    void scrollToEnd();
    void setColours(quint32 text, quint32 background);
};
