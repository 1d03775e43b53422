#pragma once

#include "platform/ClipRegistry.hpp"

namespace ebook {

// Every authored class name that has behaviour, bound to its kind and its row of parameters.
ClipRegistry makeRegistry();

}  // namespace ebook
