#pragma once

#include "plugins/PluginLibrary.h"

// Plug-ins as shared libraries of this system, opened with dlopen.
class SharedLibraryLoader : public PluginLoader {
public:
    std::unique_ptr<PluginLibrary> load(const QString& absolutePath, QString* error) override;
};
