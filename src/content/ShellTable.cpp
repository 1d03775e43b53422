#include "content/Tables.hpp"

namespace ebook {

void bindShell(ClipRegistry&) {}

}  // namespace ebook
