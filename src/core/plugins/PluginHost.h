#pragma once

#include "plugins/PluginEvent.h"

// Where server events are handed to the loaded plug-ins. This base knows no
// plug-ins and drops every event; the plug-in manager overrides it.
class PluginHost {
public:
    virtual ~PluginHost();
    virtual void callPlugins(const PluginEvent& event);
};
