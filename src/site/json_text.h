#pragma once

namespace ardvix::site {}  // namespace ardvix::site
