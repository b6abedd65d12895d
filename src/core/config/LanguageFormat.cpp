#include "config/LanguageFormat.h"

QByteArray LanguageFormat::fill(const QByteArray& format, const QList<QByteArray>& arguments) {
    QByteArray result;
    result.reserve(format.size());
    qsizetype next = 0;
    for (qsizetype i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 's') {
            if (next < arguments.size())
                result += arguments[next];
            ++next;
            ++i;
            continue;
        }
        result += format[i];
    }
    return result;
}
