#include "content/Tables.hpp"

namespace ebook {

void bindExercises(ClipRegistry&) {}

}  // namespace ebook
