#pragma once

#include "plugins/PluginEvent.h"

// Where server events are handed to the loaded plug-ins. This base knows no
// plug-ins and drops every event; the plug-in manager overrides it.
class PluginHost {
public:
    virtual ~PluginHost();
    virtual void callPlugins(const PluginEvent& event);
    // Whether any plug-in listens; when none does, events are not even built.
    virtual bool isListening() const { return false; }
};
