#pragma once

#include <QWidget>

class OptionsModel;

// The "Other" page: logs, masks, the popup delay, plug-ins, exit and
// automatic away.
class OtherPage : public QWidget {
    Q_OBJECT
public:
    OtherPage(OptionsModel& model, QWidget* parent = nullptr);
};
