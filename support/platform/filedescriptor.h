// The descriptor owner and the whole-block write, under the names the support library's
// callers use; they are kept once, without Qt, in the file rules every program shares.
#pragma once

#include "fileguard.h"

namespace Platform {

using FileGuard::FileDescriptor;
using FileGuard::writeAll;

} // namespace Platform
