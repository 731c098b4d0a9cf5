// "Re-address selected...": the selected rows of the device list handed to the batch
// dialog, run modally over the main window.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "discovery/device_list.h"
#include "nettools/ping_worker.h"
#include "platform/services.h"
#include "platform/window.h"

namespace ardvix::window {

void RunReaddressDialog(platform::Window& parent, const platform::Services& services,
                        nettools::PingJobRunner& pinger, const discovery::DeviceList& list,
                        const std::vector<int>& rows, std::function<std::string_view()> local_text,
                        std::function<void()> rediscover);

}  // namespace ardvix::window
