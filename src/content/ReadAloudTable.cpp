#include "content/Tables.hpp"

namespace ebook {

void bindReadAloud(ClipRegistry&) {}

}  // namespace ebook
