#pragma once

namespace ebook {

// Hands the pages of freed heap memory back to the system. The C library keeps them for later
// allocations, so a process that peaked once (loading the book on many threads, a busy screen) would
// stay that big.
void returnFreeMemory();

}  // namespace ebook
