#pragma once

#include <QDialog>

class Client;
class QLabel;

// "About Quorvel": the name, the version, who makes it and where to reach
// them; a click on the icon plays or stops the tune.
class AboutDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* kWeb = "https://quorvel.example.org";
    static constexpr const char* kMail = "hello@quorvel.example.org";

    AboutDialog(Client& client, const QIcon& icon, QWidget* parent = nullptr);
    ~AboutDialog() override;

    void toggleTune();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Client& m_client;
    QLabel* m_icon = nullptr;
    bool m_savedSound = false;
};
