#pragma once

#include "platform/ClipRegistry.hpp"

namespace ebook {

// The table of the kinds a book may give its classes: the name, the behaviour and its parameters.
ClipRegistry makeRegistry();

}  // namespace ebook
