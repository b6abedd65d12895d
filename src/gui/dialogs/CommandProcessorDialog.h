#pragma once

#include <QDialog>

class Client;
class QLineEdit;

// "Command processor": the parameters of one command template, run as if
// typed when OK is pressed. Shown with open(), never with a nested loop.
class CommandProcessorDialog : public QDialog {
    Q_OBJECT
public:
    CommandProcessorDialog(Client& client, int templateIndex, QWidget* parent = nullptr);

    QLineEdit* field() const { return m_field; }
    int templateIndex() const { return m_templateIndex; }

    void accept() override;
    void reject() override;

private:
    Client& m_client;
    int m_templateIndex;
    QLineEdit* m_field = nullptr;
};
