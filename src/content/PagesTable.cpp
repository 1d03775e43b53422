#include "content/Tables.hpp"

namespace ebook {

void bindPages(ClipRegistry&) {}

}  // namespace ebook
