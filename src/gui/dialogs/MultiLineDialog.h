#pragma once

#include <QByteArray>
#include <QDialog>
#include <QList>

class Client;
class MultiLineSender;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QSlider;
class QAction;

// "Multiline text": pasted lines to edit and send one by one at a chosen
// pace. Shown without a nested event loop (open()), sending runs from the
// core's timer; closing the dialog or losing the connection stops it after
// the line being sent, if any. Closing, sent or not, ends with finished().
// Lines that would run as commands are marked, so a pasted "/quit" is seen
// before it is sent.
class MultiLineDialog : public QDialog {
    Q_OBJECT
public:
    MultiLineDialog(Client& client, const QList<QByteArray>& lines, QWidget* parent = nullptr);
    ~MultiLineDialog() override;

    MultiLineSender& sender() { return *m_sender; }
    QPlainTextEdit* editor() const { return m_editor; }
    void send();

protected:
    // The windows may have changed since the dialog was made.
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<QByteArray> editorLines() const;
    void showLines(const QList<QByteArray>& lines);
    void editorChanged();
    // Cuts what the last change brought beyond kMaxTextLength.
    void keepWithinLimit();
    void fillTargets();
    int caretColumn() const;
    void applyTool(const std::function<void(MultiLineSender&, int)>& tool);

    Client& m_client;
    MultiLineSender* m_sender = nullptr;
    QPlainTextEdit* m_editor = nullptr;
    QComboBox* m_target = nullptr;
    QSlider* m_speed = nullptr;
    QLabel* m_status = nullptr;
    QLabel* m_commands = nullptr;
    QAction* m_noColours = nullptr;
    bool m_filling = false;
    // Where the document's last change put text, and how much.
    int m_changedAt = 0;
    int m_added = 0;
};
