#pragma once

#include <QByteArray>
#include <QList>

// A text of a language file with "%s" places: filled in one pass, so what an
// argument brings (a "%s" in a nick or a file name) is never read as a place.
class LanguageFormat {
public:
    // The k-th "%s" takes argument k; a place without an argument is left
    // empty; any other "%" stays as written.
    static QByteArray fill(const QByteArray& format, const QList<QByteArray>& arguments);
};
