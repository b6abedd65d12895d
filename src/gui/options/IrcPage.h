#pragma once

#include <QWidget>

class OptionsModel;

// The "IRC" page: the ignore list and what is highlighted.
class IrcPage : public QWidget {
    Q_OBJECT
public:
    IrcPage(OptionsModel& model, QWidget* parent = nullptr);
};
