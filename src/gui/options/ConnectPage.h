#pragma once

#include <QWidget>

class OptionsModel;
class QCheckBox;
class QLineEdit;
class QGroupBox;
struct Settings;

// The "Connect" page: identity, servers, keep-alive and the SOCKS5 proxy.
class ConnectPage : public QWidget {
    Q_OBJECT
public:
    ConnectPage(OptionsModel& model, QWidget* parent = nullptr);

    // The identity edits show what OK filled into them.
    void refreshIdentity();

private:
    QGroupBox* loginGroup(Settings& values);

    OptionsModel& m_model;
    QLineEdit* m_nickname;
    QLineEdit* m_email;
    QLineEdit* m_realName;
};
