#include "HunspellDictionary.h"

#include <QFile>

#ifdef QUORVEL_HAVE_HUNSPELL
#include <hunspell.hxx>
#endif
#include <iconv.h>

namespace {

QByteArray convert(const QByteArray& text, const char* to, const char* from) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return {};
    QByteArray out(text.size() * 4 + 8, '\0');
    char* in = const_cast<char*>(text.constData());
    size_t inLeft = size_t(text.size());
    char* outPtr = out.data();
    size_t outLeft = size_t(out.size());
    const size_t result = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (result == size_t(-1))
        return {};
    out.truncate(out.size() - qsizetype(outLeft));
    return out;
}

bool isUtf8Name(const QByteArray& name) {
    const QByteArray upper = name.toUpper();
    return upper.isEmpty() || upper == "UTF-8" || upper == "UTF8";
}

} // namespace

#ifdef QUORVEL_HAVE_HUNSPELL

HunspellDictionary::HunspellDictionary(const QString& base) {
    const QString aff = base + QStringLiteral(".aff");
    const QString dic = base + QStringLiteral(".dic");
    // Hunspell itself says nothing when a file is missing and then knows no word.
    if (!QFile::exists(aff) || !QFile::exists(dic))
        return;
    m_hunspell = std::make_unique<Hunspell>(QFile::encodeName(aff).constData(), QFile::encodeName(dic).constData());
    m_encoding = QByteArray(m_hunspell->get_dic_encoding());
    m_utf8 = isUtf8Name(m_encoding);
}

HunspellDictionary::~HunspellDictionary() = default;

bool HunspellDictionary::isOpen() const {
    return m_hunspell != nullptr;
}

bool HunspellDictionary::isCorrect(const QByteArray& word) const {
    if (!m_hunspell)
        return true;
    const QByteArray encoded = toDictionary(word);
    // A letter the dictionary's character set lacks cannot be in it.
    if (encoded.isEmpty())
        return false;
    return m_hunspell->spell(encoded.toStdString());
}

QList<QByteArray> HunspellDictionary::suggestions(const QByteArray& word, int limit) const {
    QList<QByteArray> result;
    const QByteArray encoded = toDictionary(word);
    if (!m_hunspell || encoded.isEmpty())
        return result;
    for (const std::string& s : m_hunspell->suggest(encoded.toStdString())) {
        if (result.size() >= limit)
            break;
        const QByteArray utf8 = fromDictionary(QByteArray::fromStdString(s));
        if (!utf8.isEmpty())
            result.append(utf8);
    }
    return result;
}

void HunspellDictionary::add(const QByteArray& word) {
    const QByteArray encoded = toDictionary(word);
    if (m_hunspell && !encoded.isEmpty())
        m_hunspell->add(encoded.toStdString());
}

#else

// Never made; only so that the pointer member can be destroyed.
class Hunspell {};

HunspellDictionary::HunspellDictionary(const QString&) {}
HunspellDictionary::~HunspellDictionary() = default;
bool HunspellDictionary::isOpen() const {
    return false;
}
bool HunspellDictionary::isCorrect(const QByteArray&) const {
    return true;
}
QList<QByteArray> HunspellDictionary::suggestions(const QByteArray&, int) const {
    return {};
}
void HunspellDictionary::add(const QByteArray&) {}

#endif

QByteArray HunspellDictionary::toDictionary(const QByteArray& utf8) const {
    return m_utf8 ? utf8 : convert(utf8, m_encoding.constData(), "UTF-8");
}

QByteArray HunspellDictionary::fromDictionary(const QByteArray& text) const {
    return m_utf8 ? text : convert(text, "UTF-8", m_encoding.constData());
}
