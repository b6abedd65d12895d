#pragma once

#include "plugins/PluginEvent.h"

#include <QByteArray>
#include <QString>
#include <memory>

// A plug-in library as the manager sees it while it is loaded. Unloaded when
// destroyed.
class PluginLibrary {
public:
    virtual ~PluginLibrary() = default;
    // Whether the library exports Answer; one that does not is loaded but
    // never called.
    virtual bool hasAnswer() const = 0;
    // One call into the plug-in; its answer as one line, empty for none.
    virtual QByteArray answer(const PluginEvent& event) = 0;
};

// Loads plug-in libraries by absolute path.
class PluginLoader {
public:
    virtual ~PluginLoader() = default;
    // Null when the file cannot be loaded; `error` then says why.
    virtual std::unique_ptr<PluginLibrary> load(const QString& absolutePath, QString* error) = 0;
};
