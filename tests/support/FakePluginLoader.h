/*
 * A PluginLoader whose plug-ins are scripted by the test. load records every path asked for,
 * reduces it to the file name and, when a behaviour was added under that name, returns a Library
 * bound to it; any other name fails with an error text and a null library. Each Library appends to
 * the loader's calls on every answer and to its unloads when destroyed, reaching them through a
 * reference, so the loader must outlive every library it made.
 */
#pragma once

#include "plugins/PluginLibrary.h"

#include <QHash>
#include <QList>
#include <functional>

// Plug-ins played by the test: each file name gets a behaviour; every call,
// load and unload is recorded.
class FakePluginLoader : public PluginLoader {
public:
    using Behaviour = std::function<QByteArray(const PluginEvent&)>;

    struct Record {
        QString fileName;
        PluginEvent event;
    };

    // `fileName` loads and answers with `behaviour`; a null behaviour loads
    // a library without Answer.
    void add(const QString& fileName, Behaviour behaviour) { m_behaviours.insert(fileName, std::move(behaviour)); }

    std::unique_ptr<PluginLibrary> load(const QString& absolutePath, QString* error) override {
        loads.append(absolutePath);
        // Only the part after the last slash is looked up: "/plugins/x.so" becomes "x.so".
        const QString fileName = absolutePath.section(QLatin1Char('/'), -1);
        if (!m_behaviours.contains(fileName)) {
            if (error)
                *error = QStringLiteral("not a library");
            return nullptr;
        }
        return std::make_unique<Library>(*this, fileName, m_behaviours.value(fileName));
    }

    QList<QString> loads;
    QList<QString> unloads;
    QList<Record> calls;

private:
    class Library : public PluginLibrary {
    public:
        Library(FakePluginLoader& loader, QString fileName, Behaviour behaviour)
            : m_loader(loader), m_fileName(std::move(fileName)), m_behaviour(std::move(behaviour)) {}
        ~Library() override { m_loader.unloads.append(m_fileName); }
        // A null behaviour added with add reports no Answer, so answer is not meant to be called
        // on it.
        bool hasAnswer() const override { return bool(m_behaviour); }
        QByteArray answer(const PluginEvent& event) override {
            m_loader.calls.append(Record{m_fileName, event});
            return m_behaviour(event);
        }

    private:
        FakePluginLoader& m_loader;
        QString m_fileName;
        Behaviour m_behaviour;
    };

    QHash<QString, Behaviour> m_behaviours;
};
