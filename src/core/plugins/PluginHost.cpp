#include "plugins/PluginHost.h"

PluginHost::~PluginHost() = default;

void PluginHost::callPlugins(const PluginEvent&) {}
