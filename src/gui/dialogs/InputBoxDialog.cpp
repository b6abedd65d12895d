#include "dialogs/InputBoxDialog.h"

#include "app/Client.h"
#include "text/Text.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

InputBoxDialog::InputBoxDialog(Client& client, InputBoxRules::Mode mode, QWidget* parent)
    : QDialog(parent, Qt::Tool), m_client(client), m_mode(mode) {
    setObjectName(QStringLiteral("Form7"));
    setWindowModality(Qt::WindowModal);
    setWindowTitle(Text::toUnicode(InputBoxRules::caption(client, mode)));
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("Edit1"));
    m_edit->setMinimumWidth(160);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(m_edit);
}

QPoint InputBoxDialog::placeFor(const QPoint& pointer, int screenRight, int outerHeight) {
    const int left = pointer.x() + 35 >= screenRight ? pointer.x() - 35 : pointer.x();
    return {left, pointer.y() - outerHeight};
}

void InputBoxDialog::submit() {
    const QByteArray typed = Text::fromUnicode(m_edit->text());
    // A refused text keeps the box open, so the user sees it and can mend it.
    const bool done = m_mode == InputBoxRules::Mode::Server ? InputBoxRules::submitServer(m_client, typed)
                                                            : InputBoxRules::submitTarget(m_client, typed);
    if (done || typed.trimmed().isEmpty())
        accept();
    else
        m_edit->selectAll();
}

void InputBoxDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        submit();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}
