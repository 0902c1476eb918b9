#pragma once

#include "app/windows/GuiUpdateRequests.h"
#include "store/controller/StoreEvents.h"

// A fixture's update requests, which the store's changes reach as they do
// in the program.
class StoreGuiUpdates : public GuiUpdateRequests {
public:
    explicit StoreGuiUpdates(StoreEvents& store) { connectStoreToGui(store, *this); }
};
